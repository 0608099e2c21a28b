// Keys of one mapping are unique wherever a user writes them (definition
// files, configuration files): with a key given twice one of the values would
// be dropped unseen, and which one counts would be hidden from review.
#pragma once

#include <string_view>

#include "internal/errors/error.h"

namespace ml {

// "the key \"name\" appears twice in one mapping".
Error RepeatedKeyError(std::string_view key);

}  // namespace ml
