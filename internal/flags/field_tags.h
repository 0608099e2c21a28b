// How an option structure describes one field to the binder. Structures list
// their fields in declaration order from `VisitFields(visit)`, calling
// visit(FieldTags{...}, field) for each; a missing tag reads as empty text.
#pragma once

#include <string_view>

namespace ml::flags {

struct FieldTags {
  std::string_view name{};           // the field's declared name
  std::string_view flag{};           // "long-name" or "long-name,s"; none: no option, never filled
  std::string_view usage{};          // help text
  std::string_view env{};            // environment variable, used as written
  std::string_view default_value{};  // default as text
  std::string_view type{};           // argument name shown in help instead of the value's own
};

}  // namespace ml::flags
