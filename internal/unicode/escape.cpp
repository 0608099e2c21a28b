#include "internal/unicode/escape.h"

#include "internal/fmtx/equal_fold.h"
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
// needs a closer look, and so do the bytes that start or begin command marks.
bool PlainByte(unsigned char byte, const EscapeRule& rule) {
  if (rule.disarm_commands && (byte == '#' || byte == '\n')) return false;
  if (byte >= 0x20 && byte < 0x7F) return true;
  return byte < 0x20 && (rule.kept_controls & (uint32_t{1} << byte)) != 0;
}

// The length of the blank at `at`: a space or tab, or one of the Unicode
// spaces that a runner trims before it looks for a command (no-break space,
// ogham space, the spaces U+2000 to U+200A, the line and paragraph
// separators U+2028 and U+2029, which end no line there, narrow and
// mathematical space, ideographic space); 0 for anything else.
size_t BlankAt(std::string_view text, size_t at) {
  const Decoded decoded = DecodeUTF8(text, at);
  const char32_t c = decoded.code_point;
  const bool blank =
      decoded.length > 0 && (c == ' ' || c == '\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                             c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000);
  return blank ? decoded.length : 0;
}

// A mark's first `length` bytes, written so that no runner reads a command.
void AppendDisarmed(std::string& out, size_t length) { out += length == 1 ? "\\x3a" : "#\\x23"; }

}  // namespace

size_t CommandMarkAt(std::string_view text, size_t at, bool line_start) {
  const std::string_view rest = text.substr(at);
  if (line_start && rest.starts_with("::")) return 1;
  // The runner that reads these may not heed the case of "vso".
  constexpr std::string_view kAzureMark = "##vso[";
  if (rest.starts_with("##[") || fmtx::EqualFold(rest.substr(0, kAzureMark.size()), kAzureMark)) return 2;
  return 0;
}

std::string DisarmResultCommands(std::string_view text) {
  std::string out;
  size_t copied = 0;
  for (size_t at = text.find("##"); at != std::string_view::npos; at = text.find("##", at + 1)) {
    if (CommandMarkAt(text, at, false) != 2) continue;
    out.append(text.substr(copied, at + 1 - copied));
    out += "\\u0023";
    copied = at + 2;
    ++at;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

std::string DisarmCommands(std::string_view text) {
  std::string out;
  bool line_start = true;
  size_t copied = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      line_start = true;
      continue;
    }
    if (c != ':' && c != '#') {
      if (!line_start) continue;
      if (const size_t blank = BlankAt(text, i); blank > 0) {
        i += blank - 1;
      } else {
        line_start = false;
      }
      continue;
    }
    const size_t mark = CommandMarkAt(text, i, line_start);
    line_start = false;
    if (mark == 0) continue;
    out.append(text.substr(copied, i - copied));
    AppendDisarmed(out, mark);
    i += mark - 1;
    copied = i + 1;
  }
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

void AppendEscaped(std::string& out, std::string_view text, const EscapeRule& rule, bool starts_line) {
  size_t i = 0;
  bool line_start = rule.disarm_commands && starts_line;
  while (i < text.size()) {
    if (line_start) {
      size_t first = i;
      while (first < text.size() && BlankAt(text, first) > 0) first += BlankAt(text, first);
      out.append(text.substr(i, first - i));
      i = first;
      line_start = false;
      if (CommandMarkAt(text, i, true) == 1) {
        AppendDisarmed(out, 1);
        ++i;
      }
      continue;
    }
    size_t plain = i;
    while (plain < text.size() && PlainByte(static_cast<unsigned char>(text[plain]), rule)) ++plain;
    out.append(text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (rule.disarm_commands && byte == '#') {
      const size_t mark = CommandMarkAt(text, i, false);
      if (mark == 0) {
        out += '#';
        ++i;
      } else {
        AppendDisarmed(out, mark);
        i += mark;
      }
      continue;
    }
    if (rule.disarm_commands && byte == '\n' && (rule.kept_controls & Control('\n')) != 0) {
      out += '\n';
      ++i;
      line_start = true;
      continue;
    }
    if (byte < 0x80) {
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
