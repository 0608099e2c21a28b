// The `test` command group and its table of leaves. Each leaf lives in its own
// file, cmd/test/<verb>.cpp: its texts, its options and its handler.
#pragma once

#include <memory>

#include "cmd/test/leaf.h"
#include "internal/cli/command.h"

namespace ml::cmd::test {

// Attaches the group to the parent once per parent.
void RegisterCommands(cli::Command& parent);
// The group with its leaves, each built when it is named.
std::unique_ptr<cli::Command> buildCommands();

// cmd/test/enable.cpp, disable.cpp, get_enums.cpp, run.cpp, get_results.cpp,
// get.cpp, delete.cpp, create.cpp, update.cpp.
std::unique_ptr<cli::Command> buildEnableTestCommand();
std::unique_ptr<cli::Command> buildDisableTestCommand();
std::unique_ptr<cli::Command> buildGetEnumsCommand();
std::unique_ptr<cli::Command> buildRunCommand();
std::unique_ptr<cli::Command> buildGetResultsCommand();
std::unique_ptr<cli::Command> buildGetCommand();
std::unique_ptr<cli::Command> buildDeleteCommand();
std::unique_ptr<cli::Command> buildCreateTestCommand();
std::unique_ptr<cli::Command> buildUpdateTestCommand();
// cmd/test/export.cpp, plan.cpp, apply.cpp: a folder of definition files kept
// in step with the service.
std::unique_ptr<cli::Command> buildExportCommand();
std::unique_ptr<cli::Command> buildPlanCommand();
std::unique_ptr<cli::Command> buildApplyCommand();

}  // namespace ml::cmd::test
