// How a JSON string is escaped: the one table that the writer writes by and
// that the reader of written text (jsonx/written_scanner.h) checks by, so
// that it takes exactly the strings the writer could have produced. Beyond
// the table the writer writes invalid UTF-8 as \ufffd, which reads back as
// that character instead.
#pragma once

#include <array>
#include <cstddef>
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

constexpr std::array<char, 128> MakeAsciiCharacters() {
  std::array<char, 128> table{};
  for (size_t c = 0; c < table.size(); ++c) table[c] = static_cast<char>(c);
  return table;
}

// Every ASCII character, for views of one of them.
inline constexpr std::array<char, 128> kAsciiCharacters = MakeAsciiCharacters();

// Per byte of a valid UTF-8 text: whether it is written as it is (every byte
// of a character above ASCII is, except in the line separators below).
constexpr std::array<bool, 256> MakeWrittenAsIs() {
  std::array<bool, 256> table{};
  for (size_t c = 0; c < table.size(); ++c) table[c] = c >= 0x80 || kAsciiEscapes[c].length == 0;
  return table;
}

inline constexpr std::array<bool, 256> kWrittenAsIs = MakeWrittenAsIs();

// Per letter after a backslash: the character whose escape the writer writes
// as that letter (\n for a line feed), 0 for none.
constexpr std::array<char, 128> MakeShortEscapes() {
  std::array<char, 128> table{};
  for (size_t c = 0; c < kAsciiEscapes.size(); ++c) {
    if (kAsciiEscapes[c].length == 2)
      table[static_cast<unsigned char>(kAsciiEscapes[c].text[1])] = static_cast<char>(c);
  }
  return table;
}

inline constexpr std::array<char, 128> kShortEscapes = MakeShortEscapes();

}  // namespace detail

// The escape written for an ASCII character (c < 0x80); empty when the
// character is written as it is.
constexpr std::string_view AsciiEscape(unsigned char c) {
  return std::string_view(detail::kAsciiEscapes[c].text, detail::kAsciiEscapes[c].length);
}

// Whether a byte of a valid UTF-8 text is written as it is (every byte of a
// character above ASCII is, except in the line separators below).
constexpr bool WrittenAsIs(unsigned char c) { return detail::kWrittenAsIs[c]; }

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

// Whether a valid UTF-8 `text` holds one of the characters above.
constexpr bool HoldsWideEscape(std::string_view text) {
  for (const WideEscape& wide : kWideEscapes) {
    if (text.find(wide.utf8) != std::string_view::npos) return true;
  }
  return false;
}

// Whether the writer writes every character of a valid UTF-8 `text` as it is:
// no character it escapes, no backslash. The models' keys are, so that they
// are looked up as written.
constexpr bool WrittenPlain(std::string_view text) {
  unsigned char bits = 0;  // every byte's bits: the top one is set by a byte above ASCII
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!WrittenAsIs(byte)) return false;
    bits |= byte;
  }
  return (bits & 0x80) == 0 || !HoldsWideEscape(text);
}

// An escape as the writer writes it: the character it stands for (in UTF-8)
// and its length from the backslash on.
struct WrittenEscape {
  std::string_view character;
  size_t length = 0;  // 0: not an escape the writer writes
};

// The escape at the start of `at` (its backslash first), when it is the one
// the writer writes for the character it stands for. Any other spelling of a
// character is not (an upper-case \u003C, \u000a for \n, \/), and neither is
// \ufffd, which marks invalid UTF-8 and reads back as the character itself.
constexpr WrittenEscape ReadWrittenEscape(std::string_view at) {
  if (at.size() < 2 || at[0] != '\\') return {};
  if (at[1] != 'u') {
    const auto letter = static_cast<unsigned char>(at[1]);
    if (letter >= 0x80 || detail::kShortEscapes[letter] == 0) return {};
    return {std::string_view(&detail::kAsciiCharacters[static_cast<unsigned char>(detail::kShortEscapes[letter])], 1),
            2};
  }
  if (at.size() < 6) return {};
  char32_t code_point = 0;
  for (char digit : at.substr(2, 4)) {
    const int value = digit >= '0' && digit <= '9' ? digit - '0' : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10 : -1;
    if (value < 0) return {};
    code_point = code_point * 16 + static_cast<char32_t>(value);
  }
  const std::string_view escape = at.substr(0, 6);
  if (code_point < 0x80) {
    if (AsciiEscape(static_cast<unsigned char>(code_point)) != escape) return {};
    return {std::string_view(&detail::kAsciiCharacters[code_point], 1), 6};
  }
  for (const WideEscape& wide : kWideEscapes) {
    if (wide.code_point == code_point && wide.escape == escape) return {wide.utf8, 6};
  }
  return {};
}

}  // namespace ml::jsonx
