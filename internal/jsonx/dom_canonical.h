// Writing any parsed document as the generic values' writer would write it,
// without first building those values: a large definition file then costs
// its document and its text, not a tree of values many times its size.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/errors/error.h"
#include "internal/jsonx/dom.h"

namespace ml::jsonx {

using DomMember = std::pair<std::string_view, DomElement>;

// The members of an object in ascending byte order of their keys, a repeated
// key keeping its last value: the order and choice of Value::MakeObject.
std::vector<DomMember> SortedMembers(DomElement object);

// The same bytes as Write(FromDom(e, Integers::kExact)), for every document:
// keys sorted, repeated keys reduced to their last value, integers with all
// their digits.
Status WriteDomCanonical(DomElement e, std::string& out);

}  // namespace ml::jsonx
