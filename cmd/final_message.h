// The command's output text travels back to the entry in the root command's
// context, so handlers need no channel of their own.
#pragma once

#include <string>

#include "internal/cli/command.h"
#include "internal/context/context.h"

namespace ml::cmd {

// Keys of this package; the package part keeps them apart from other
// packages' keys with the same text.
inline ContextKey contextKey(std::string text) { return ContextKey{"cmd", std::move(text)}; }

void SetFinalMessage(cli::Command& command, std::string message);
// Empty when nothing is stored.
std::string GetFinalMessage(cli::Command& command);
// The stored text, leaving an empty one behind; for the entry, which prints it once.
std::string TakeFinalMessage(cli::Command& command);

}  // namespace ml::cmd
