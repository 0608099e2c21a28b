// Conversions between the program's generic JSON values and libjq's values.
#pragma once

#include "internal/errors/error.h"
#include "internal/jsonx/dom.h"
#include "internal/jsonx/value.h"
#include "internal/output/jq_library.h"

namespace ml::output {

// A new jq value (the caller owns the reference).
jv ToJv(const jsonx::Value& value);
// The same jq value as ToJv(jsonx::FromDom(value)) for a DOM whose keys are
// ordered (jsonx::HasOrderedKeys), without the generic values in between.
jv ToJv(jsonx::DomElement value);

// Takes ownership of `value`. Every jq number becomes a double. Fails only for
// results nested deeper than the rest of the program is prepared to walk.
Result<jsonx::Value> FromJv(jv value);

}  // namespace ml::output
