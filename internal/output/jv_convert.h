// Between written text (jsonx/written_scanner.h) and libjq's values: jq's
// input is read from the answer's written text, and its results are written
// as written text for the formatters.
#pragma once

#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/output/jq_library.h"

namespace ml::output {

// A new jq value of an answer's written text (the caller owns the reference);
// false when the text is not written text of an answer.
bool WrittenToJv(std::string_view written, jv& out);

// Takes ownership of `value` and appends its written text (of any result):
// keys sorted, numbers as the writer writes doubles, and the numbers JSON
// cannot hold as +Inf, -Inf and NaN. Fails only for results nested deeper
// than the rest of the program is prepared to walk.
Status WriteJv(jv value, std::string& out);

}  // namespace ml::output
