// Text trimming shared by the readers of options, configuration files and
// header lists.
#pragma once

#include <string_view>

namespace ml::fmtx {

// The text without leading and trailing ASCII white space (space, tab, CR,
// LF, vertical tab, form feed); a view into the same characters.
inline std::string_view TrimSpace(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace ml::fmtx
