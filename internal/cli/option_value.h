// The value interface of command-line options: every option's value object
// parses occurrences with Set and shows itself with String (help default) and
// Type (argument name in help).
#pragma once

#include <string>
#include <string_view>

#include "internal/errors/error.h"

namespace ml::cli {

class OptionValue {
 public:
  virtual ~OptionValue() = default;
  virtual std::string String() const = 0;
  virtual Status Set(std::string_view text) = 0;
  virtual std::string Type() const = 0;
};

}  // namespace ml::cli
