#include "internal/httpx/retry_after.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "internal/fmtx/trim.h"

namespace ml::httpx {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Longer than any wait worth honouring; keeps the arithmetic far from overflow.
constexpr int64_t kLongestSeconds = int64_t{1} << 32;

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<int> Number(std::string_view text) {
  if (!AllDigits(text) || text.size() > 4) return std::nullopt;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

std::optional<unsigned> Month(std::string_view name) {
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (kMonths[i] == name) return static_cast<unsigned>(i + 1);
  }
  return std::nullopt;
}

// "HH:MM:SS" as seconds of the day.
std::optional<int> TimeOfDay(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  auto h = Number(text.substr(0, 2));
  auto m = Number(text.substr(3, 2));
  auto s = Number(text.substr(6, 2));
  // 60 allows a leap second.
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) return std::nullopt;
  return *h * 3600 + *m * 60 + *s;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const size_t end = text.find(' ');
    words.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  return words;
}

// Whole seconds: a date far ahead (year 9999) does not fit the nanosecond
// ticks of the system clock, and converting it would wrap around into the past.
using Seconds = std::chrono::sys_seconds;

std::optional<Seconds> Instant(int year, std::optional<unsigned> month, int day, std::optional<int> seconds) {
  if (!month || !seconds) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(*month),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return Seconds(std::chrono::sys_days(date)) + std::chrono::seconds(*seconds);
}

// IMF-fixdate "Sun, 06 Nov 1994 08:49:37 GMT", RFC 850 "Sunday, 06-Nov-94
// 08:49:37 GMT" and asctime "Sun Nov  6 08:49:37 1994".
std::optional<Seconds> HTTPDate(std::string_view text) {
  const std::vector<std::string_view> w = Words(text);
  if (w.size() == 6 && w[0].size() == 4 && w[0].back() == ',' && w[5] == "GMT") {
    auto day = Number(w[1]);
    auto year = Number(w[3]);
    if (!day || !year || w[1].size() != 2 || w[3].size() != 4) return std::nullopt;
    return Instant(*year, Month(w[2]), *day, TimeOfDay(w[4]));
  }
  if (w.size() == 4 && w[0].size() > 4 && w[0].back() == ',' && w[3] == "GMT" && w[1].size() == 9 && w[1][2] == '-' &&
      w[1][6] == '-') {
    auto day = Number(w[1].substr(0, 2));
    auto short_year = Number(w[1].substr(7, 2));
    if (!day || !short_year) return std::nullopt;
    // Two-digit years more than 50 years ahead belong to the last century.
    const int year = *short_year + (*short_year >= 70 ? 1900 : 2000);
    return Instant(year, Month(w[1].substr(3, 3)), *day, TimeOfDay(w[2]));
  }
  if (w.size() == 5 && w[0].size() == 3) {
    auto day = Number(w[2]);
    auto year = Number(w[4]);
    if (!day || !year || w[4].size() != 4) return std::nullopt;
    return Instant(*year, Month(w[1]), *day, TimeOfDay(w[3]));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::chrono::nanoseconds> ParseRetryAfter(std::string_view value,
                                                        std::chrono::sys_time<std::chrono::nanoseconds> now) {
  value = fmtx::TrimSpace(value);
  if (AllDigits(value)) {
    int64_t seconds = 0;
    for (char c : value) {
      seconds = seconds * 10 + (c - '0');
      if (seconds > kLongestSeconds) return std::chrono::seconds(kLongestSeconds);
    }
    return std::chrono::seconds(seconds);
  }
  const auto when = HTTPDate(value);
  if (!when) return std::nullopt;
  const Seconds now_seconds = std::chrono::floor<std::chrono::seconds>(now);
  if (*when <= now_seconds) return std::chrono::nanoseconds(0);
  const std::chrono::seconds wait = *when - now_seconds;
  if (wait > std::chrono::seconds(kLongestSeconds)) return std::chrono::seconds(kLongestSeconds);
  // The fraction of a second already gone on the clock counts: never longer than asked.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(wait) - (now - now_seconds);
}

}  // namespace ml::httpx
