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

void SetFinalMessage(cli::Command& command, const std::string& message);
// Empty when nothing, or something other than a text, is stored.
std::string GetFinalMessage(cli::Command& command);

}  // namespace ml::cmd
