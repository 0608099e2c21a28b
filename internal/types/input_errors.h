// The error for problems with the user's input; it selects exit status 2.
#pragma once

#include <string>
#include <vector>

#include "internal/errors/error.h"
#include "internal/errors/multi_line.h"

namespace ml::cli {
class Command;
}

namespace ml::types {

class InputErrors : public ErrorPayload, public MultiLinePayload {
 public:
  InputErrors() = default;
  InputErrors(cli::Command* command, std::vector<std::string> issues, bool show_usage)
      : Command(command), Issues(std::move(issues)), ShowUsage(show_usage) {}

  // Appends the error's text; a null error is ignored.
  void AddError(const Error& error);
  bool Empty() const { return Issues.empty(); }
  std::string Text() const override;
  // The heading, then one indented line per issue.
  std::vector<std::string> Lines() const override;

  // This value as an Error that callers can find again with Error::As<InputErrors>().
  Error ToError() const { return Error::FromPayload(*this); }

  cli::Command* Command = nullptr;  // whose usage to print; null means the root
  std::vector<std::string> Issues;
  bool ShowUsage = false;
};

// No issue is no error; otherwise one InputErrors holding every issue.
inline Status InputErrorsOf(cli::Command* command, std::vector<std::string> issues, bool show_usage) {
  if (issues.empty()) return Status::Ok();
  return InputErrors(command, std::move(issues), show_usage).ToError();
}

// Shorthand for the common single-issue case.
inline Error NewInputError(cli::Command* command, std::string issue, bool show_usage) {
  return InputErrors(command, {std::move(issue)}, show_usage).ToError();
}

}  // namespace ml::types
