// Case-insensitive comparison of ASCII text: header names, media types,
// option and key names. Other bytes compare as they are, whatever the locale.
#pragma once

#include <algorithm>
#include <string_view>

namespace ml::fmtx {

inline char FoldASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool EqualFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldASCII(x) == FoldASCII(y); });
}

}  // namespace ml::fmtx
