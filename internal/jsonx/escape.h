// How a JSON string is escaped: the one table that the writer writes by and
// that the re-indenter checks by, so that the re-indenter keeps exactly the
// strings the writer could have produced. Beyond the table the writer writes
// invalid UTF-8 as \ufffd, which reads back as that character instead.
#pragma once

#include <array>
#include <string_view>

namespace ml::jsonx {

namespace detail {

struct Escape {
  char text[6]{};
  unsigned char length = 0;
};

constexpr std::array<Escape, 128> MakeAsciiEscapes() {
  std::array<Escape, 128> table{};
  constexpr char kHex[] = "0123456789abcdef";
  auto escape = [&](unsigned char c, std::string_view text) {
    for (size_t k = 0; k < text.size(); ++k) table[c].text[k] = text[k];
    table[c].length = static_cast<unsigned char>(text.size());
  };
  auto unicode_escape = [&](unsigned char c) {
    const char text[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
    escape(c, std::string_view(text, sizeof text));
  };
  // Control characters, and the characters that would let the text close an
  // HTML script element or start an entity when an answer is embedded in a page.
  for (unsigned char c = 0; c < 0x20; ++c) unicode_escape(c);
  unicode_escape('<');
  unicode_escape('>');
  unicode_escape('&');
  escape('"', "\\\"");
  escape('\\', "\\\\");
  escape('\b', "\\b");
  escape('\f', "\\f");
  escape('\n', "\\n");
  escape('\r', "\\r");
  escape('\t', "\\t");
  return table;
}

inline constexpr std::array<Escape, 128> kAsciiEscapes = MakeAsciiEscapes();

}  // namespace detail

// The escape written for an ASCII character (c < 0x80); empty when the
// character is written as it is.
constexpr std::string_view AsciiEscape(unsigned char c) {
  return std::string_view(detail::kAsciiEscapes[c].text, detail::kAsciiEscapes[c].length);
}

// Whether a byte of a valid UTF-8 text is written as it is (every byte of a
// character above ASCII is, except in the line separators below).
constexpr bool WrittenAsIs(unsigned char c) { return c >= 0x80 || detail::kAsciiEscapes[c].length == 0; }

// The characters above ASCII that are written escaped, since JavaScript reads
// them as line ends: the code point, its UTF-8 form and its escape.
struct WideEscape {
  char32_t code_point;
  std::string_view utf8;
  std::string_view escape;
};
inline constexpr WideEscape kWideEscapes[] = {
    {0x2028, "\xE2\x80\xA8", "\\u2028"},
    {0x2029, "\xE2\x80\xA9", "\\u2029"},
};

}  // namespace ml::jsonx
