/*
 * Rewrites text so that control characters appear as visible escapes. AppendEscaped copies runs of
 * plain bytes whole, stops at the first other byte, and then either escapes it or decodes one
 * UTF-8 character there.
 */
#include "internal/unicode/escape.h"

#include "internal/unicode/utf8.h"

namespace ml::unicode {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void AppendCodePointEscape(std::string& out, char32_t code_point) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code_point >> shift) & 0xF];
}

bool IsLayoutMark(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// Printable ASCII and kept controls go out as they are; everything else
// needs a closer look.
bool PlainByte(unsigned char byte, const EscapeRule& rule) {
  if (byte >= 0x20 && byte < 0x7F) return true;
  // Testing byte < 0x20 first also keeps the shift inside the 32-bit mask.
  return byte < 0x20 && (rule.kept_controls & (uint32_t{1} << byte)) != 0;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, const EscapeRule& rule) {
  size_t i = 0;
  while (i < text.size()) {
    size_t plain = i;
    while (plain < text.size() && PlainByte(static_cast<unsigned char>(text[plain]), rule)) ++plain;
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      // Kept controls were already copied with the run above, so only those to be escaped arrive
      // here.
      switch (byte) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          AppendByteEscape(out, byte);
      }
      ++i;
      continue;
    }
    const Decoded decoded = DecodeUTF8(text, i);
    if (decoded.length == 0) {
      // On a terminal that reads bytes as Latin-1, 0x80..0x9F are C1 controls.
      AppendByteEscape(out, byte);
      // Advancing a single byte lets a valid character right after a broken one still be found.
      ++i;
      continue;
    }
    const char32_t c = decoded.code_point;
    if ((c >= 0x80 && c < 0xA0) || (rule.escape_layout_marks && IsLayoutMark(c))) {
      AppendCodePointEscape(out, c);
    } else {
      out.append(text.substr(i, decoded.length));
    }
    i += decoded.length;
  }
}

std::string Escaped(std::string_view text, const EscapeRule& rule) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, rule);
  return out;
}

}  // namespace ml::unicode
