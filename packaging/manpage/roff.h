// Turning plain program texts into man(7) input that formats the same on any
// groff or mandoc, with no warnings.
#pragma once

#include <string>
#include <string_view>

namespace ml::manpage {

// Escapes text for use inside a roff line: backslashes, hyphens (so that
// option names copy and paste as ASCII minus signs) and every non-ASCII
// character as a \[uXXXX] escape, since the formatter's input encoding is
// not known.
std::string Escape(std::string_view text);

// One line of escaped, filled text as input lines of at most 80 bytes where
// blanks allow, each ending in a line feed; none starts with a control character.
std::string FilledLines(const std::string& escaped);

// A block of text whose line breaks are kept: each empty line starts a new
// paragraph and every other line feed a new line. No input line can start
// with a control character.
std::string Paragraphs(std::string_view text);

// Lines shown as written (examples), in no-fill mode and indented.
std::string Verbatim(std::string_view text);

// A quoted macro argument; a double quote inside becomes \(dq.
std::string Quoted(std::string_view text);

}  // namespace ml::manpage
