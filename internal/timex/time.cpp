/*
 * Turns RFC 3339 text into an instant and back, so that a Time holds a canonical UTC text beside
 * the exact instant. ParseLayout checks the fixed columns, then the fraction and zone, and tells
 * malformed text (nullopt) from a valid date-time outside the clock's range; ParseToUTC gives each
 * its own error. Set and FromTimePoint both derive the text from the instant with FormatRFC3339,
 * so the two agree except for the dropped fraction.
 */
#include "internal/timex/time.h"

#include <cstdio>
#include <optional>

#include "internal/fmtx/sprintf.h"

namespace ml::timex {

namespace {

using std::chrono::days;
using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// Reads exactly `width` digits at `pos`.
std::optional<int> Digits(std::string_view text, size_t pos, size_t width) {
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

struct Parsed {
  TimePoint point;
  bool has_zone;
  // A valid date-time that the clock cannot hold (before 1678 or after 2261).
  bool out_of_range = false;
};

// 2006-01-02T15:04:05[.fraction][Z|+07:00|-07:00]
std::optional<Parsed> ParseLayout(std::string_view text) {
  // The columns are fixed, so a one-digit month or hour shifts the rest and is refused here.
  auto year = Digits(text, 0, 4);
  auto month = Digits(text, 5, 2);
  auto day = Digits(text, 8, 2);
  auto hour = Digits(text, 11, 2);
  auto minute = Digits(text, 14, 2);
  auto second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // All digits up to column 18 were found, so the text has at least 19 characters and these
  // indexes are in range.
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                   std::chrono::day(static_cast<unsigned>(*day))};
  // Refuses days the month does not have, such as 2025-02-30, and a month or day of 00.
  if (!date.ok()) return std::nullopt;

  size_t pos = 19;
  nanoseconds fraction{0};
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    size_t start = ++pos;
    int64_t nanos = 0;
    int scale = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits after the ninth are read but dropped, which keeps nanos below one second.
      if (scale < 9) {
        nanos = nanos * 10 + (text[pos] - '0');
        ++scale;
      }
      ++pos;
    }
    if (pos == start) return std::nullopt;
    // Pads to nanoseconds: ".5" leaves nanos 5 at scale 1, and eight more factors of ten make
    // 500000000.
    for (; scale < 9; ++scale) nanos *= 10;
    fraction = nanoseconds(nanos);
  }

  seconds offset{0};
  bool has_zone = false;
  if (pos < text.size()) {
    has_zone = true;
    if (text[pos] == 'Z') {
      ++pos;
    } else if (text[pos] == '+' || text[pos] == '-') {
      auto off_hour = Digits(text, pos + 1, 2);
      auto off_minute = Digits(text, pos + 4, 2);
      // Finding the minute digits proves that pos + 3 is inside the text, so they are tested
      // before the colon.
      if (!off_hour || !off_minute || text[pos + 3] != ':' || *off_hour > 23 || *off_minute > 59) {
        return std::nullopt;
      }
      offset = hours(*off_hour) + minutes(*off_minute);
      if (text[pos] == '-') offset = -offset;
      pos += 6;
    } else {
      return std::nullopt;
    }
  }
  if (pos != text.size()) return std::nullopt;

  // The clock counts nanoseconds in 64 bits: converting a later or earlier
  // instant would overflow, so check the range in whole seconds first.
  std::chrono::sys_seconds whole = std::chrono::sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second);
  // Local time minus its offset is UTC: 10:00:00+02:00 becomes 08:00:00Z.
  whole -= offset;
  // Stopping one second short of the maximum leaves room for the fraction added below.
  constexpr auto kLimit = duration_cast<seconds>(TimePoint::duration::max()) - seconds(1);
  if (whole.time_since_epoch() > kLimit || whole.time_since_epoch() < -kLimit) {
    return Parsed{TimePoint{}, has_zone, true};
  }
  TimePoint point = TimePoint(whole) + duration_cast<TimePoint::duration>(fraction);
  return Parsed{point, has_zone};
}

}  // namespace

Result<TimePoint> ParseToUTC(std::string_view text) {
  // Both layouts share their date-time part; only the zone is optional.
  if (auto parsed = ParseLayout(text)) {
    if (parsed->out_of_range) return Error::New("parsing time " + fmtx::Quote(text) + ": year out of range");
    return parsed->point;
  }
  return Error::New("parsing time " + fmtx::Quote(text) + " as RFC3339: invalid format");
}

std::string FormatRFC3339(TimePoint point) {
  // Rounding down, not toward zero, keeps the time of day from turning negative before 1970: half
  // a second before the epoch gives 1969-12-31T23:59:59Z.
  auto day_point = floor<days>(point);
  std::chrono::year_month_day date(day_point);
  std::chrono::hh_mm_ss clock(floor<seconds>(point - day_point));
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return buffer;
}

Status Time::Set(std::string_view text) {
  Result<TimePoint> point = ParseToUTC(text);
  // Nothing is assigned before this return, so a failed Set keeps the old value.
  if (!point.ok()) return point.error();
  value_time_ = *point;
  value_ = FormatRFC3339(*point);
  return Status::Ok();
}

Time Time::FromTimePoint(TimePoint point) {
  Time time;
  time.value_time_ = point;
  time.value_ = FormatRFC3339(point);
  return time;
}

Time Now(const Clock& clock) { return Time::FromTimePoint(clock.WallNow()); }

}  // namespace ml::timex
