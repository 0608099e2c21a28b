// Indenting text that this program's own writers produced, without parsing it
// into a document first: for the largest answers that halves the work and the
// memory of printing them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ml::jsonx {

// Appends the indented form of `written` (compact JSON as Write and the model
// writers produce it) and returns true when the result is byte for byte what
// WriteIndentDom gives for the parsed text. Returns false, with `out` as it
// was, when it cannot vouch for that: keys out of order or repeated, escapes
// in keys, replacement characters, or text that is not compact JSON at all.
bool ReindentWritten(std::string_view written, std::string& out, std::string_view prefix, std::string_view indent);

// Receives a long text piece by piece, in order.
using PieceWriter = std::function<void(std::string_view)>;

// The same, handed to `write` in pieces of some kilobytes as it is produced,
// so that the indented text, often twice as long as the written one, is
// never held whole. The text is checked in a first pass: when ReindentWritten
// would return false, nothing is written and the result is false.
bool ReindentWrittenTo(std::string_view written, std::string_view prefix, std::string_view indent,
                       const PieceWriter& write);

}  // namespace ml::jsonx
