// Plain paths such as .data.tests[].id or .items[0].name, followed on the
// written text itself. Most output fields are of this kind, and for them the
// answer need not be converted for jq first, which costs more time and memory
// than the rest of the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/jsonx/written_scanner.h"

namespace ml::output {

struct PlainPathResult {
  enum class Outcome {
    kResults,      // `results` holds what jq would give, in its order
    kFailed,       // jq would stop with an error
    kUnsupported,  // not a plain path: ask jq
    kUnreadable,   // the text is not written text (jsonx/written_scanner.h)
  };
  Outcome outcome = Outcome::kUnsupported;
  // Each result as written: a part of the text, or "null" for a missing key
  // or index.
  std::vector<std::string_view> results;
};

// `query` is a normalised jq query (leading "."). Handles .name, [], [N] and
// [-N] in any sequence with jq's rules: a missing key or index gives null,
// null gives null for a key or index but cannot be iterated, other mismatches
// are errors. Iterating an object is left to jq, as is every other form.
// Text from anywhere is read as it is walked: with results, the whole text
// has been read and found to be written text of an answer; a path that fails
// or is left to jq may have stopped reading before its end. Text from the
// program's writers is only walked.
PlainPathResult EvaluatePlainPath(std::string_view text, std::string_view query,
                                  jsonx::TextOrigin origin = jsonx::TextOrigin::kAnywhere);

// The keys a plain path follows, in order, with its [] and [N] steps left
// out; nothing when `query` is not a plain path. Followed on an answer that
// keeps only the fields along these keys (each kept whole at the end), the
// path gives what it gives on the whole answer, or fails as it would.
std::optional<std::vector<std::string>> PlainPathKeys(std::string_view query);

}  // namespace ml::output
