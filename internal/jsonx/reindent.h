// Indenting text that this program's own writers produced, without parsing it
// into a document first: for the largest answers that halves the work and the
// memory of printing them.
#pragma once

#include <string>
#include <string_view>

namespace ml::jsonx {

// Appends the indented form of `written` (compact JSON as Write and the model
// writers produce it) and returns true when the result is byte for byte what
// WriteIndentDom gives for the parsed text. Returns false, with `out` as it
// was, when it cannot vouch for that: keys out of order or repeated, escapes
// in keys, replacement characters, or text that is not compact JSON at all.
bool ReindentWritten(std::string_view written, std::string& out, std::string_view prefix, std::string_view indent);

}  // namespace ml::jsonx
