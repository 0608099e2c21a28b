/*
 * Escapes text for XML one code point at a time. XMLText and XMLAttribute share one loop and
 * differ only in the flag that turns quotes, tabs and line feeds into references.
 */
#include "internal/report/xml_text.h"

#include <cstdint>

#include "internal/unicode/utf8.h"

namespace ml::report {

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// The gaps between the ranges leave out the surrogates, U+FFFE and U+FFFF.
bool AllowedInXML(uint32_t code) {
  return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

std::string Escape(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  while (!text.empty()) {
    const unicode::Decoded decoded = unicode::DecodeUTF8(text, 0);
    const size_t length = decoded.length;
    const uint32_t code = decoded.code_point;
    if (length == 0 || !AllowedInXML(code)) {
      out += kReplacement;
      // A length of zero means nothing could be decoded, so one byte is dropped and decoding tries
      // again at the next; this also keeps the loop moving. A decoded but forbidden character such
      // as 0x1b is removed whole and leaves one replacement.
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      // Escaping this one too keeps the sequence ]]> out of element content, where XML forbids it.
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      case '\'':
        out += attribute ? "&apos;" : "'";
        break;
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      // A reader turns a bare carriage return into a line feed even in content.
      case '\r':
        out += "&#13;";
        break;
      default:
        out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace

std::string XMLText(std::string_view text) { return Escape(text, false); }
std::string XMLAttribute(std::string_view text) { return Escape(text, true); }

}  // namespace ml::report
