// The white space JSON allows between tokens: space, tab, line feed and
// carriage return. Vertical tab and form feed are not among them, so the
// general trim (fmtx::TrimSpace) is not this one.
#pragma once

#include <string_view>

namespace ml::jsonx {

inline constexpr std::string_view kWhiteSpace = " \t\n\r";

constexpr bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text without JSON white space at either end.
constexpr std::string_view TrimWhiteSpace(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace ml::jsonx
