// Plain paths such as .data.tests[].id or .items[0].name, evaluated straight
// on the parsed answer. Most output fields are of this kind, and for them the
// whole answer need not be converted for jq first, which costs more time and
// memory than the rest of the run.
#pragma once

#include <string_view>
#include <vector>

#include "internal/jsonx/dom.h"
#include "internal/jsonx/value.h"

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

// The same on compact JSON text as the model writers give it (keys ordered),
// read as it is walked instead of parsed into a document first: appends the
// results as generic values and returns true when the path is plain and runs
// through without failing. Returns false otherwise, and for any text it
// cannot vouch for (keys with escapes, malformed text); the caller then
// evaluates the query on the parsed document. `capacity` is the readable size
// of the buffer that starts with `json`; with kParsePadding bytes to spare
// the text is read where it lies.
bool EvaluatePlainPathOnText(std::string_view json, size_t capacity, std::string_view query,
                             std::vector<jsonx::Value>& results);

}  // namespace ml::output
