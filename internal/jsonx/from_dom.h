// Bridge between simdjson's DOM and generic values; shared by jsonx::Parse and
// the API models' readers so that both parse the same way.
#pragma once

#include <simdjson.h>

#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

// Parses `json` with this thread's reusable parser. The element stays valid
// until the next ParseDom on the same thread. Invalid UTF-8 inside the text is
// read as U+FFFD rather than failing the whole document, and so are lone
// surrogate escapes; integers beyond 64 bits read as doubles, and "-0" as the
// double negative zero.
Status ParseDom(std::string_view json, simdjson::dom::element& root);
// The same for text held in a string; when the string has kParsePadding spare
// bytes of capacity after the text, the parser reads it in place instead of
// copying it first.
Status ParseDomInPlace(const std::string& json, simdjson::dom::element& root);
// Frees this thread's parser and with it the last parsed document, which holds
// about twice the memory of its text; elements of that document become invalid.
void ReleaseParser();

// How FromDom reads integers: as doubles, the way the output rules print every
// number, or keeping the digits of those beyond 2^53, for values that are sent
// on to the service.
enum class Integers { kAsDoubles, kExact };

// A generic value of the element: numbers become doubles, a repeated key keeps
// its last value.
Value FromDom(simdjson::dom::element e, Integers integers = Integers::kAsDoubles);

}  // namespace ml::jsonx
