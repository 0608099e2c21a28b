// The `test` command group and its table of leaves. Each leaf lives in its own
// file, cmd/test/<verb>.cpp: its texts, its options and its handler.
#pragma once

#include <memory>

#include "cmd/test/leaf.h"
#include "internal/cli/command.h"

namespace ml::cmd::test {

// Attaches the group to the parent once per parent.
void RegisterCommands(cli::Command& parent);
// The group with its leaves, each with its own lazy provider.
std::unique_ptr<cli::Command> buildCommands();

// cmd/test/enable.cpp, disable.cpp, get_enums.cpp, run.cpp, get_results.cpp,
// get.cpp, delete.cpp, create.cpp, update.cpp.
std::unique_ptr<cli::Command> buildEnableTestCommand(Provider provider);
std::unique_ptr<cli::Command> buildDisableTestCommand(Provider provider);
std::unique_ptr<cli::Command> buildGetEnumsCommand(Provider provider);
std::unique_ptr<cli::Command> buildRunCommand(Provider provider);
std::unique_ptr<cli::Command> buildGetResultsCommand(Provider provider);
std::unique_ptr<cli::Command> buildGetCommand(Provider provider);
std::unique_ptr<cli::Command> buildDeleteCommand(Provider provider);
std::unique_ptr<cli::Command> buildCreateTestCommand(Provider provider);
std::unique_ptr<cli::Command> buildUpdateTestCommand(Provider provider);
// cmd/test/export.cpp, plan.cpp, apply.cpp: a folder of definition files kept
// in step with the service.
std::unique_ptr<cli::Command> buildExportCommand(Provider provider);
std::unique_ptr<cli::Command> buildPlanCommand(Provider provider);
std::unique_ptr<cli::Command> buildApplyCommand(Provider provider);

RunFunc createTestEnableHandler(Provider provider);
RunFunc createTestDisableHandler(Provider provider);
RunFunc createGetEnumsHandler(Provider provider);
RunFunc createRunHandler(Provider provider);
RunFunc createGetResultsHandler(Provider provider);
RunFunc createGetHandler(Provider provider);
RunFunc createDeleteHandler(Provider provider);
RunFunc createTestCreateHandler(Provider provider);
RunFunc createTestUpdateHandler(Provider provider);
RunFunc createExportHandler(Provider provider);
RunFunc createPlanHandler(Provider provider);
RunFunc createApplyHandler(Provider provider);

}  // namespace ml::cmd::test
