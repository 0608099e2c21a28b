/*
 * Converts between byte counts and their written form: parsing reads leading digits and looks up
 * what follows in a unit table, while formatting uses only units that divide exactly, so its text
 * parses back to the same number.
 */
#include "internal/fsx/byte_size.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace ml::fsx {

namespace {

struct Unit {
  std::string_view name;  // lower case
  uint64_t factor;
};

// Names must stay lower case, because the lookup folds only the input; the empty one matches a
// bare number.
constexpr Unit kUnits[] = {
    {"", 1},
    {"b", 1},
    {"byte", 1},  // as FormatByteSize writes it, so that its text reads back
    {"bytes", 1},
    {"kib", uint64_t{1} << 10},
    {"mib", uint64_t{1} << 20},
    {"gib", uint64_t{1} << 30},
    {"tib", uint64_t{1} << 40},
    {"kb", 1000},
    {"mb", 1000 * 1000},
    {"gb", 1000 * 1000 * 1000},
    {"tb", uint64_t{1000} * 1000 * 1000 * 1000},
};

Error Invalid(std::string_view text) {
  return Error::New("invalid size \"" + std::string(text) + "\": want a number of bytes such as 1024, 512KiB or 64MiB");
}

}  // namespace

Result<uint64_t> ParseByteSize(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits == 0) return Invalid(text);
  uint64_t number = 0;
  for (size_t i = 0; i < digits; ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // Checked before multiplying, since unsigned arithmetic would wrap silently: after
    // 1844674407370955161 a final 5 still fits, a 6 is refused.
    if (number > (std::numeric_limits<uint64_t>::max() - digit) / 10) return Invalid(text);
    number = number * 10 + digit;
  }
  std::string_view rest = text.substr(digits);
  // Drops a single space; a second one stays in the unit and matches nothing.
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::string unit(rest);
  std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const Unit& known : kUnits) {
    if (known.name != unit) continue;
    // 16777215TiB passes, 16777216TiB would be 2^64 and is refused.
    if (number > std::numeric_limits<uint64_t>::max() / known.factor) return Invalid(text);
    return number * known.factor;
  }
  return Invalid(text);
}

std::string FormatByteSize(uint64_t bytes) {
  static constexpr Unit kShown[] = {
      {"TiB", uint64_t{1} << 40}, {"GiB", uint64_t{1} << 30}, {"MiB", uint64_t{1} << 20}, {"KiB", uint64_t{1} << 10}};
  for (const Unit& unit : kShown) {
    // The first test keeps zero from printing as "0TiB"; 1572864 gives "1536KiB", as it is no
    // whole number of MiB.
    if (bytes >= unit.factor && bytes % unit.factor == 0) {
      return std::to_string(bytes / unit.factor) + std::string(unit.name);
    }
  }
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace ml::fsx
