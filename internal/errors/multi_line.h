// Errors whose text the program writes over several lines (a list of input
// problems). Where such a text is shown as data, only these breaks are the
// program's own: a line break inside one of the lines belongs to the data.
#pragma once

#include <string>
#include <vector>

#include "internal/errors/error.h"

namespace ml {

// Implemented by payloads (beside ErrorPayload) whose Text() is Lines()
// joined by line feeds.
class MultiLinePayload {
 public:
  virtual ~MultiLinePayload() = default;
  virtual std::vector<std::string> Lines() const = 0;
};

// The error's full text as the lines the program broke it into: a single
// line, unless a multi-line payload in its chain is shown whole in the text.
std::vector<std::string> ErrorLines(const Error& error);

}  // namespace ml
