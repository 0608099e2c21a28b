/*
 * Builds one plain error, wrapping nothing, that shows the repeated key in quotes.
 */
#include "internal/errors/repeated_key.h"

#include <string>

#include "internal/fmtx/sprintf.h"

namespace ml {

Error RepeatedKeyError(std::string_view key) {
  return Error::New(fmtx::Sprintf("the key %q appears twice in one mapping", std::string(key)));
}

}  // namespace ml
