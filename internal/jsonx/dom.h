// JSON read into a simdjson DOM, for text that is written again in the
// writers' form without first building a tree of generic values, which would
// cost more time and memory than the rest of the run together.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

using DomElement = simdjson::dom::element;

// Spare bytes the parser may read past the end of a text; text kept with this
// much room after it is parsed where it lies.
inline constexpr size_t kParsePadding = simdjson::SIMDJSON_PADDING;

// The parts of a parsed container.
namespace node {

inline simdjson::dom::array ElementsOf(DomElement e) { return e.get_array().value_unsafe(); }
inline simdjson::dom::object MembersOf(DomElement e) { return e.get_object().value_unsafe(); }

}  // namespace node

}  // namespace ml::jsonx
