#include "packaging/manpage/roff.h"

#include <cstdint>
#include <cstdio>

namespace ml::manpage {
namespace {

// Decodes one UTF-8 sequence at text[i]; an invalid byte stands for itself
// as a Latin-1 character so that nothing is dropped silently.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  int extra = 0;
  uint32_t point = lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    point = lead & 0x07;
  } else {
    return lead;
  }
  if (i + extra > text.size()) return lead;
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return lead;
    point = (point << 6) | (next & 0x3F);
  }
  i += extra;
  return point;
}

std::string UnicodeEscape(uint32_t point) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\[u%04X]", static_cast<unsigned>(point));
  return buffer;
}

// A line that would start with "." or "'" is a request to the formatter.
std::string GuardLine(std::string line) {
  if (!line.empty() && (line.front() == '.' || line.front() == '\'')) line.insert(0, "\\&");
  return line;
}

}  // namespace

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += UnicodeEscape(NextCodePoint(text, i));
      continue;
    }
    ++i;
    switch (c) {
      case '\\':
        out += "\\e";
        break;
      case '-':
        out += "\\-";
        break;
      case '\t':
        out += ' ';
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Filled text is refilled by the formatter, so a long input line can be cut
// at any blank; lines of at most 80 bytes keep checkers (mandoc -Tlint)
// quiet and diffs of the page readable. A blank next to another blank stays,
// since the formatter keeps runs of blanks as they are.
std::string FilledLines(const std::string& escaped) {
  constexpr size_t kWidth = 80;
  std::string out;
  size_t start = 0;
  while (escaped.size() - start > kWidth) {
    size_t cut = std::string::npos;
    for (size_t i = start + 1; i + 1 < escaped.size() && i <= start + kWidth; ++i) {
      if (escaped[i] == ' ' && escaped[i - 1] != ' ' && escaped[i + 1] != ' ') cut = i;
    }
    if (cut == std::string::npos) break;
    out += GuardLine(escaped.substr(start, cut - start)) + "\n";
    start = cut + 1;
  }
  return out + GuardLine(escaped.substr(start)) + "\n";
}

std::string Paragraphs(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::string out;
  bool pending_break = false;
  bool pending_paragraph = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (line.empty()) {
      pending_paragraph = !out.empty();
      pending_break = false;
      continue;
    }
    if (pending_paragraph) {
      out += ".PP\n";
    } else if (pending_break) {
      out += ".br\n";
    }
    // An indented line keeps its leading blanks, which the formatter honours.
    out += FilledLines(Escape(line));
    pending_paragraph = false;
    pending_break = true;
  }
  return out;
}

std::string Verbatim(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::string out = ".PP\n.RS 4\n.nf\n";
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // An empty line in no-fill mode is kept, but some checkers flag blank input lines.
    std::string line = Escape(text.substr(start, end - start));
    out += line.empty() ? std::string("\\&") : GuardLine(std::move(line));
    out += "\n";
    start = end + 1;
  }
  return out + ".fi\n.RE\n";
}

std::string Quoted(std::string_view text) {
  std::string escaped = Escape(text);
  std::string out = "\"";
  for (char c : escaped) {
    if (c == '"') {
      out += "\\(dq";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace ml::manpage
