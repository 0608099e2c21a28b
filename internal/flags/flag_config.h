// The parsed tags of one field.
#pragma once

#include <string>

#include "internal/flags/field_tags.h"

namespace ml::flags {

struct FlagConfig {
  std::string name;
  std::string shorthand;
  std::string usage;
  std::string defaultVal;
  std::string envVar;
  std::string typ;
};

// The long name is the first comma piece as written; the second piece, trimmed,
// is the shorthand only when it is one character long; further pieces are ignored.
FlagConfig ParseFlagConfig(const FieldTags& tags);

}  // namespace ml::flags
