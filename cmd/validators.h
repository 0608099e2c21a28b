// The checks and hooks every command of the tree shares.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/errors/error.h"

namespace ml::cmd {

// The positional-argument check of every command: none are accepted.
Status ValidateNoUnknownArgs(cli::Command& command, const std::vector<std::string>& args);
// The handler of a group command: prints its usage and succeeds.
Status ValidateNoDirectUsage(cli::Command& command, const std::vector<std::string>& args);
// The root's option-error hook: a malformed option is an input error with usage.
Error FlagErrorFunc(cli::Command& command, const Error& error);

// A leaf's handler function: the output text or an error.
using RunFunc = std::function<Result<std::string>(cli::Command&, const std::vector<std::string>&)>;
// The handler the parser calls: runs the function and keeps a non-empty text
// as the final message.
cli::Command::Handler WrapRunE(RunFunc run);

}  // namespace ml::cmd
