// The node check shared by both instant-test request kinds, and the common
// end of every validator: all collected problems become one InputErrors.
#pragma once

#include <string>
#include <vector>

#include "internal/errors/error.h"
#include "internal/types/input_errors.h"

namespace ml::validation {

// Problems of a built request carry no command and print no usage.
inline Status FinishValidation(const std::vector<std::string>& errors) {
  if (errors.empty()) return Status::Ok();
  return types::InputErrors(nullptr, errors, false).ToError();
}

// Works on any request with a `NodesIds` list.
template <class Request>
class nodeValidator {
 public:
  explicit nodeValidator(const Request& request) : request_(request) {}

  nodeValidator& RequireNodes() {
    if (!request_.NodesIds.has_value() || request_.NodesIds->empty()) {
      errors_.push_back("at least one node ID must be specified");
    }
    return *this;
  }

  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  const Request& request_;
  std::vector<std::string> errors_;
};

}  // namespace ml::validation
