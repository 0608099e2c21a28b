/*
 * Cuts comma-separated default texts into pieces and parses decimal integers, testing for overflow
 * before each step.
 */
#include "internal/flags/default_string.h"

#include <limits>

#include "internal/fmtx/trim.h"

namespace ml::flags {

std::vector<std::string> SplitListPieces(std::string_view text) {
  std::vector<std::string> pieces;
  while (true) {
    size_t comma = text.find(',');
    // " a, ,b" gives "a" and "b"; the blank middle piece is dropped, and empty text gives no
    // pieces.
    std::string_view piece = fmtx::TrimSpace(text.substr(0, comma));
    if (!piece.empty()) pieces.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return pieces;
}

Result<types::Int> ParseStrictInt(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return Error::New("not an integer");
  // Accumulated as a negative number, whose range reaches one further.
  constexpr types::Int kMin = std::numeric_limits<types::Int>::min();
  types::Int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return Error::New("not an integer");
    const int digit = c - '0';
    // Tests before multiplying, as signed overflow is undefined. If kMin were -128, value -12
    // would accept digit 8, since (-128 + 8) / 10 is -12, but refuse 9, since -119 / 10 is -11.
    if (value < (kMin + digit) / 10) return Error::New("out of range");
    value = value * 10 - digit;
  }
  if (!negative) {
    // The minimum has no positive counterpart, so negating it would overflow.
    if (value == kMin) return Error::New("out of range");
    value = -value;
  }
  return value;
}

}  // namespace ml::flags
