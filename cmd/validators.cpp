/*
 * Supplies the shared argument check, group handler, option-error hook and leaf wrapper, which
 * turn bad input into input errors tied to the command.
 */
#include "cmd/validators.h"

#include <utility>

#include "cmd/final_message.h"
#include "internal/fmtx/sprintf.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {

// Only the first argument is reported: "foo bar" gives "unknown command: foo".
Status ValidateNoUnknownArgs(cli::Command& command, const std::vector<std::string>& args) {
  if (args.empty()) return Status::Ok();
  return types::NewInputError(&command, fmtx::Sprintf("unknown command: %s", args.front()), true);
}

Status ValidateNoDirectUsage(cli::Command& command, const std::vector<std::string>&) { return command.Usage(); }

Error FlagErrorFunc(cli::Command& command, const Error& error) {
  return types::NewInputError(&command, error.Message(), true);
}

// An error returns before SetFinalMessage, so a failed run sets no final message.
cli::Command::Handler WrapRunE(RunFunc run) {
  return [run = std::move(run)](cli::Command& command, const std::vector<std::string>& args) -> Status {
    Result<std::string> result = run(command, args);
    if (!result.ok()) return result.error();
    if (!result->empty()) SetFinalMessage(command, std::move(result).value());
    return Status::Ok();
  };
}

}  // namespace ml::cmd
