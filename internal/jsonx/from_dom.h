// Bridge between simdjson's DOM and generic values; shared by jsonx::Parse and
// the API models' readers so that both parse the same way.
#pragma once

#include <simdjson.h>

#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

// Parses `json` with this thread's reusable parser. The element stays valid
// until the next ParseDom on the same thread. Invalid UTF-8 inside the text is
// read as U+FFFD rather than failing the whole document.
Status ParseDom(std::string_view json, simdjson::dom::element& root);

// A generic value of the element: numbers become doubles, a repeated key keeps
// its last value.
Value FromDom(simdjson::dom::element e);

}  // namespace ml::jsonx
