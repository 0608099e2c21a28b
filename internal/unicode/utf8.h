// The one UTF-8 decoder of the program. A sequence is valid only in its
// shortest form and only for a Unicode scalar value: overlong forms, UTF-16
// surrogates (U+D800..U+DFFF) and values above U+10FFFF are invalid, as are a
// lead byte without its continuation bytes and a stray continuation byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ml::unicode {

struct Decoded {
  char32_t code_point = 0;
  size_t length = 0;  // bytes taken; 0 when the bytes at the position are no valid sequence
};

// The sequence that starts at text[i] (i < text.size()).
inline Decoded DecodeUTF8(std::string_view text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return {};
  }
  if (text.size() - i < length) return {};
  for (size_t k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return {};
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (length == 3 && (code_point < 0x800 || (code_point >= 0xD800 && code_point <= 0xDFFF))) return {};
  if (length == 4 && (code_point < 0x10000 || code_point > 0x10FFFF)) return {};
  return {code_point, length};
}

}  // namespace ml::unicode
