// The `test` command group: scheduled-test and instant-test leaves.
#pragma once

#include <memory>

#include "cmd/test/handlers.h"
#include "internal/cli/command.h"

namespace ml::cmd::test {

// Attaches the group to the parent once per parent.
void RegisterCommands(cli::Command& parent);
// The group with its nine leaves, each with its own lazy provider.
std::unique_ptr<cli::Command> buildCommands();

std::unique_ptr<cli::Command> buildEnableTestCommand(Provider provider);
std::unique_ptr<cli::Command> buildDisableTestCommand(Provider provider);
std::unique_ptr<cli::Command> buildGetEnumsCommand(Provider provider);
std::unique_ptr<cli::Command> buildRunCommand(Provider provider);
std::unique_ptr<cli::Command> buildGetResultsCommand(Provider provider);
std::unique_ptr<cli::Command> buildGetCommand(Provider provider);
std::unique_ptr<cli::Command> buildDeleteCommand(Provider provider);
std::unique_ptr<cli::Command> buildCreateTestCommand(Provider provider);
std::unique_ptr<cli::Command> buildUpdateTestCommand(Provider provider);

// A leaf with its texts, the shared argument check and the wrapped handler.
std::unique_ptr<cli::Command> newLeaf(const char* name, const char* short_description, std::string long_description,
                                      std::string example, RunFunc run);

// Options that fail to register are a fault of the option structure, carried by
// every run of the command: a debug build stops on it; a release build keeps the
// command without them, still usable for help.
void requireOptionsRegistered(const Status& registered, const cli::Command& command);

}  // namespace ml::cmd::test
