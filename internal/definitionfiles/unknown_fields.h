// The keys of a definition that the test model does not have, each named by
// its JSON Pointer, so that a typo in a file under review is found before
// anything is sent.
#pragma once

#include <string>
#include <vector>

#include "internal/jsonx/value.h"

namespace ml::definitionfiles {

struct UnknownField {
  std::string field;    // the key as written
  std::string pointer;  // where it is, e.g. /scheduleSettings/nodes/0/nme
};

// Walks the definition along the test model: nested models and lists of
// them are followed; free-form values are not.
std::vector<UnknownField> FindUnknownFields(const jsonx::Value& definition);

// Escapes a key as one JSON Pointer token (~ and /).
std::string PointerToken(const std::string& key);

}  // namespace ml::definitionfiles
