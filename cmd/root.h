// The process entry, the root command and the frame that turns a command's
// outcome into output and an exit status.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::cmd {

// The program version, set at build time through the ML_VERSION definition.
inline constexpr const char* kVersion = ML_VERSION;

// The process-wide root command, with its persistent options registered and
// bound on first use.
cli::Command& RootCommand();

// Builds the root from scratch, for tests that need a fresh tree.
std::unique_ptr<cli::Command> NewRootCommand();

// The process entry: registers the commands, runs the root with the process
// arguments and returns the exit status.
int Main(int argc, char** argv);

using Executor = std::function<Status(const Context&)>;
using FinalMessageReader = std::function<std::string()>;
// Ends the process with the status; Run returns right after calling it, so a
// replacement in tests may simply record the status.
using ExitFunc = std::function<void(int)>;

void Run(const Executor& execute, const FinalMessageReader& final_message, std::ostream& out, const ExitFunc& exit);

// Attaches every command group to the root once per root.
void registerAllCommands(cli::Command& root);

// The arguments ExecuteContext passes to the root (without the program name).
void SetProcessArgs(std::vector<std::string> args);
// Whether the arguments ask for a shell completion script (`completion bash`, ...).
bool PrintsACompletionScript(const std::vector<std::string>& args);
// Stores the context as the root's and executes the root with the process arguments.
Status ExecuteContext(const Context& ctx);

}  // namespace ml::cmd
