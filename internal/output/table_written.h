// The Table listing of text that this program's own writers produced, made
// without parsing the text into a document first and written out in pieces:
// for the largest answers the document would take twice the memory of the
// text, and the listing about as much again.
#pragma once

#include <string_view>

#include "internal/jsonx/reindent.h"

namespace ml::output {

// Hands `write` the listing the table formatter gives for the parsed
// `written` text (compact JSON as the model writers produce it), and returns
// true. Returns false without writing anything when it cannot vouch for the
// same bytes: keys out of order, repeated or with escapes, strings in a form
// the writers never give, numbers it does not read exactly as the parser
// does, or text that is not compact JSON. The text is checked in a first
// pass, before anything is written.
bool WriteTableFromWritten(std::string_view written, const jsonx::PieceWriter& write);

}  // namespace ml::output
