// Plain paths such as .data.tests[].id or .items[0].name, evaluated straight
// on the parsed answer. Most output fields are of this kind, and for them the
// whole answer need not be converted for jq first, which costs more time and
// memory than the rest of the run.
#pragma once

#include <string_view>
#include <vector>

#include "internal/jsonx/dom.h"

namespace ml::output {

struct PlainPathResult {
  enum class Outcome {
    kResults,      // `results` holds what jq would give, in its order
    kFailed,       // jq would stop with an error
    kUnsupported,  // not a plain path: ask jq
  };
  Outcome outcome = Outcome::kUnsupported;
  std::vector<jsonx::DomElement> results;
};

// `query` is a normalised jq query (leading "."). Handles .name, [], [N] and
// [-N] in any sequence with jq's rules: a missing key or index gives null,
// null gives null for a key or index but cannot be iterated, other mismatches
// are errors. Iterating an object is left to jq, as is every other form.
// The root must have ordered keys (jsonx::HasOrderedKeys), as jq's input would.
PlainPathResult EvaluatePlainPath(jsonx::DomElement root, std::string_view query);

}  // namespace ml::output
