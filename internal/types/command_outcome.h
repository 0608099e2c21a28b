// A command that has output to print although its exit status is not 0: a
// plan with changes under --detailed-exitcode, an apply in which some tests
// failed. The entry prints the output and ends with the status.
#pragma once

#include <string>
#include <utility>

#include "internal/errors/error.h"

namespace ml::types {

class CommandOutcome : public ErrorPayload {
 public:
  // An empty `text` is logged as nothing: the status alone says it all.
  CommandOutcome(int exit_status, std::string text, std::string output)
      : ExitStatus(exit_status), Output(std::move(output)), text_(std::move(text)) {}

  std::string Text() const override { return text_; }
  Error ToError() const { return Error::FromPayload(*this); }

  int ExitStatus;
  std::string Output;  // printed on standard output; may be empty

 private:
  std::string text_;
};

}  // namespace ml::types
