#include "internal/flags/default_string.h"

#include <limits>

#include "internal/fmtx/trim.h"

namespace ml::flags {

std::vector<std::string> SplitListPieces(std::string_view text) {
  std::vector<std::string> pieces;
  while (true) {
    size_t comma = text.find(',');
    std::string_view piece = fmtx::TrimSpace(text.substr(0, comma));
    if (!piece.empty()) pieces.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return pieces;
}

Result<int> ParseStrictInt(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return Error::New("not an integer");
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return Error::New("not an integer");
    value = value * 10 + (c - '0');
    if (value > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1) return Error::New("out of range");
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
    return Error::New("out of range");
  }
  return static_cast<int>(value);
}

}  // namespace ml::flags
