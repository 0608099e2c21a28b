// The global options that bound every answer: --read-timeout and
// --max-response-size, with their variables and configuration keys.
#pragma once

#include "internal/cli/command.h"
#include "internal/errors/error.h"
#include "internal/httpx/answer_limits.h"

namespace ml::cmd {

// Registers both options on the root and binds them to the store.
void addAnswerLimitFlags(cli::Command& root);

// The limits from the store (option, variable, file, default). A value that
// does not read is an InputErrors with the command's usage.
Result<httpx::AnswerLimits> parseAnswerLimits(cli::Command& command);

}  // namespace ml::cmd
