// How text that comes from outside the program (the service's names and
// messages, answers, file contents) is shown to a person: such text is data,
// so on a terminal or in a CI log it must not move the cursor, clear the
// screen, break a line to forge one, or reorder what is shown around it.
// The one rule for every place that shows it; the places differ only in
// which layout characters they leave alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ml::unicode {

struct EscapeRule {
  // C0 control characters (below U+0020) left as they are, one bit each.
  uint32_t kept_controls = 0;
  // Also the characters that reorder or break displayed text without being
  // controls: the bidirectional embeddings, overrides and isolates
  // (U+202A..U+202E, U+2066..U+2069) and the line and paragraph separators
  // U+2028 and U+2029.
  bool escape_layout_marks = false;
  // Also the marks by which CI runners read commands from a step's output
  // (see DisarmCommands below), for text whose own line feeds stay.
  bool disarm_commands = false;
};

constexpr uint32_t Control(char c) { return uint32_t{1} << static_cast<unsigned char>(c); }

// A log line, the status line: nothing breaks it.
inline constexpr EscapeRule kLogLine{0, true};
// A value in the Table listing: its own line feeds and tabs are its content,
// but no line of it starts a CI command.
inline constexpr EscapeRule kListedValue{Control('\n') | Control('\t'), false, true};
// A Markdown table cell, which turns line breaks and tabs into spaces itself.
inline constexpr EscapeRule kMarkdownCell{Control('\n') | Control('\r') | Control('\t'), true};

// Appends `text` with every character the rule names written as an escape:
// \n, \r and \t for those three, \xNN for the other C0 controls, DEL and for
// bytes that are no valid UTF-8, \uNNNN for the C1 controls (U+0080..U+009F)
// and the layout marks. Backslashes stay as they are, so text without such
// characters is shown byte for byte.
// With `disarm_commands`, `starts_line` tells whether the text begins a line
// of the output (after blanks).
void AppendEscaped(std::string& out, std::string_view text, const EscapeRule& rule, bool starts_line = false);
std::string Escaped(std::string_view text, const EscapeRule& rule);

// CI runners take commands from what a step prints: a line that starts, after
// blanks, with "::" (GitHub Actions), and "##vso[" or "##[" anywhere in a line
// (Azure Pipelines). Text from outside must carry none, so the first colon of
// such a line start is written "\x3a" and the second '#' of such a mark
// "\x23"; nothing else changes. For whole lines of standard error, each
// starting a line; the Table listing has it through kListedValue.
std::string DisarmCommands(std::string_view text);

// The same for the result on standard output, whose texts are JSON strings
// or already shown by the rules above: the second '#' of "##vso[" and "##["
// is written "\u0023", which a JSON reader reads as the '#' it stands for.
// The marks stand only in strings there, as JSON has no '#' outside them.
std::string DisarmResultCommands(std::string_view text);

// How many bytes at `at` begin a command mark, and so must not go out as they
// are: 1 for "::" where a line starts (`line_start`: blanks only since),
// 2 for "##[" or "##vso[" anywhere; 0 otherwise.
size_t CommandMarkAt(std::string_view text, size_t at, bool line_start);

}  // namespace ml::unicode
