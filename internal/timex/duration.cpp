/*
 * Converts between nanoseconds and duration text such as "1h30m". ParseDuration reads number and
 * unit pairs from the front of the text and adds them up; FormatDuration splits a count into units
 * again, with WithFraction writing the decimals. Both keep the sign apart and work on an unsigned
 * size, because the smallest int64 has a size that no int64 can hold. Duration wraps the two and
 * remembers whether a value was set.
 */
#include "internal/timex/duration.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "internal/fmtx/sprintf.h"

namespace ml::timex {

namespace {

using std::chrono::nanoseconds;

constexpr uint64_t kLargest = uint64_t{1} << 63;  // one past int64's maximum, the size of its minimum

struct Unit {
  std::string_view name;
  uint64_t nanos;
};

// Names are matched whole, so the order does not matter. The micro sign and the Greek mu look
// alike but are different bytes, so both are listed.
constexpr Unit kUnits[] = {
    {"ns", 1},           {"us", 1000},      {"\xc2\xb5s", 1000},  // U+00B5 micro sign
    {"\xce\xbcs", 1000},                                          // U+03BC Greek small mu
    {"ms", 1000000},     {"s", 1000000000}, {"m", 60ull * 1000000000}, {"h", 3600ull * 1000000000}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

Error Invalid(std::string_view text) { return Error::New(fmtx::Sprintf("invalid duration %q", std::string(text))); }

// The digits at the front of `rest`, consumed; false when one more would not fit.
bool LeadingInt(std::string_view& rest, uint64_t& value) {
  value = 0;
  size_t i = 0;
  for (; i < rest.size() && IsDigit(rest[i]); ++i) {
    const auto digit = static_cast<uint64_t>(rest[i] - '0');
    // Tested before multiplying, so the product cannot wrap. The largest value let through is 2^63
    // itself, which is needed for the most negative duration.
    if (value > (kLargest - digit) / 10) return false;
    value = value * 10 + digit;
  }
  rest.remove_prefix(i);
  return true;
}

// The fraction digits at the front of `rest`, consumed, as value / scale;
// digits past the eighteenth are below a nanosecond of any unit and skipped.
void LeadingFraction(std::string_view& rest, uint64_t& value, uint64_t& scale) {
  value = 0;
  scale = 1;
  size_t i = 0;
  for (; i < rest.size() && IsDigit(rest[i]); ++i) {
    // Skipped digits are still consumed, so that the unit comes next. Stopping at 10^18 also keeps
    // value and scale within 64 bits.
    if (scale >= 1000000000000000000ull) continue;
    value = value * 10 + static_cast<uint64_t>(rest[i] - '0');
    scale *= 10;
  }
  rest.remove_prefix(i);
}

// Fraction digits with trailing zeros removed: 500 of 1000 -> "5".
std::string FractionText(uint64_t fraction, int digits) {
  std::string text(static_cast<size_t>(digits), '0');
  // Filled from the right so that leading zeros survive: 50 of 1000 gives "050", then "05". A
  // fraction of 0 ends up empty, and WithFraction then leaves out the point.
  for (int i = digits - 1; i >= 0; --i) {
    text[static_cast<size_t>(i)] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  while (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

// `whole` units and `fraction` / 10^digits of one, as "1.5ms" or "250ms".
std::string WithFraction(uint64_t whole, uint64_t fraction, int digits, const char* unit) {
  std::string text = std::to_string(whole);
  std::string tail = FractionText(fraction, digits);
  if (!tail.empty()) text += "." + tail;
  return text + unit;
}

}  // namespace

// Takes an optional sign, then one or more pairs. "1.5h" reads whole 1, fraction 5 and scale 10,
// and gives 3600 s + 1800 s. The sign holds for the whole text, and errors quote the text as it
// was given.
Result<nanoseconds> ParseDuration(std::string_view text) {
  std::string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  // Zero is the one number that may stand without a unit, also as "+0" or "-0"; "00" falls through
  // and fails for its missing unit.
  if (rest == "0") return nanoseconds(0);
  if (rest.empty()) return Invalid(text);

  uint64_t total = 0;
  while (!rest.empty()) {
    if (!IsDigit(rest.front()) && rest.front() != '.') return Invalid(text);
    const size_t before = rest.size();
    uint64_t whole = 0;
    if (!LeadingInt(rest, whole)) return Invalid(text);
    const bool had_whole = rest.size() != before;
    uint64_t fraction = 0;
    uint64_t scale = 1;
    bool had_fraction = false;
    if (!rest.empty() && rest.front() == '.') {
      rest.remove_prefix(1);
      const size_t at = rest.size();
      LeadingFraction(rest, fraction, scale);
      had_fraction = rest.size() != at;
    }
    // Digits are needed on at least one side of the point: "1.s" and ".5s" pass, ".s" does not.
    if (!had_whole && !had_fraction) return Invalid(text);

    size_t unit_length = 0;
    while (unit_length < rest.size() && rest[unit_length] != '.' && !IsDigit(rest[unit_length])) ++unit_length;
    // The unit runs up to the next digit or point, so "5ms" is read as "ms" and not as "m". A
    // space becomes part of the name, which makes "1h 30m" fail with an unknown unit.
    const std::string_view unit_name = rest.substr(0, unit_length);
    rest.remove_prefix(unit_length);
    if (unit_name.empty()) return Error::New(fmtx::Sprintf("missing unit in duration %q", std::string(text)));
    const Unit* unit = nullptr;
    for (const Unit& u : kUnits) {
      if (u.name == unit_name) unit = &u;
    }
    if (unit == nullptr) {
      return Error::New(fmtx::Sprintf("unknown unit %q in duration %q", std::string(unit_name), std::string(text)));
    }

    // Dividing the limit avoids a product that could wrap. It also leaves value at or below
    // kLargest, so the subtraction further down cannot go below zero.
    if (whole > kLargest / unit->nanos) return Invalid(text);
    uint64_t value = whole * unit->nanos;
    if (fraction > 0) {
      // Exact in 128 bits; what falls below a nanosecond is dropped.
      const auto part = static_cast<uint64_t>(static_cast<unsigned __int128>(fraction) * unit->nanos / scale);
      if (part > kLargest - value) return Invalid(text);
      value += part;
    }
    // Each pair may fit while the sum does not, and units may repeat: "1h1h" is two hours.
    if (value > kLargest - total) return Invalid(text);
    total += value;
  }
  // A size of exactly 2^63 is valid only with a minus sign.
  if (!negative && total == kLargest) return Invalid(text);
  // That size is returned as the minimum directly, as it cannot be converted to a positive int64
  // and then negated.
  if (negative)
    return nanoseconds(total == kLargest ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(total));
  return nanoseconds(static_cast<int64_t>(total));
}

std::string FormatDuration(nanoseconds value) {
  const int64_t count = value.count();
  if (count == 0) return "0s";
  // The size of the minimum int64 does not fit in an int64: work unsigned.
  uint64_t left = count < 0 ? uint64_t{0} - static_cast<uint64_t>(count) : static_cast<uint64_t>(count);
  std::string sign = count < 0 ? "-" : "";
  constexpr uint64_t kMicro = 1000;
  constexpr uint64_t kMilli = 1000 * kMicro;
  constexpr uint64_t kSecond = 1000 * kMilli;
  // Below one second a single unit is used, the largest that gives a whole part of at least 1:
  // 1500000 ns has whole 1 and fraction 500000 of six digits, written "1.5ms".
  if (left < kMicro) return sign + std::to_string(left) + "ns";
  if (left < kMilli) return sign + WithFraction(left / kMicro, left % kMicro, 3, "\xc2\xb5s");
  if (left < kSecond) return sign + WithFraction(left / kMilli, left % kMilli, 6, "ms");

  std::string text = sign;
  const uint64_t hours = left / (3600 * kSecond);
  left %= 3600 * kSecond;
  const uint64_t minutes = left / (60 * kSecond);
  left %= 60 * kSecond;
  // Parts that are zero are left out, so 3605 s is "1h5s" and 5400 s is "1h30m". From one second
  // up at least one part is not zero, so the text is never just a sign.
  if (hours > 0) text += std::to_string(hours) + "h";
  if (minutes > 0) text += std::to_string(minutes) + "m";
  if (left > 0) text += WithFraction(left / kSecond, left % kSecond, 9, "s");
  return text;
}

Status Duration::Set(std::string_view text) {
  // Text that does not parse returns here, before set_ is touched.
  ML_ASSIGN_OR_RETURN(value_, ParseDuration(text));
  set_ = true;
  return Status::Ok();
}

// Empty text means that nothing was set, which keeps it apart from a duration set to zero, written
// "0s".
std::string Duration::String() const { return set_ ? FormatDuration(value_) : std::string(); }

}  // namespace ml::timex
