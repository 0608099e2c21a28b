// The `test` command group: its table of leaves, and what every leaf shares
// (its texts, the positional-argument check, its options registered from its
// option structure, and the handler sequence). Each leaf lives in its own
// file, cmd/test/<verb>.cpp, and fills these in: its texts, its options and
// the use case its handler runs.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cmd/settings.h"
#include "cmd/validators.h"
#include "internal/cli/command.h"
#include "internal/context/context.h"
#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"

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

// A component factory's builder of one use case (internal/componentfactory/).
template <class UseCase>
using UseCaseFactory = Result<std::shared_ptr<UseCase>> (*)(const Context& ctx, enums::FormatterType format,
                                                            const std::vector<std::string>& fields);

struct LeafTexts {
  const char* name;
  const char* short_description;
  std::string long_description;
  std::string example;
};

// Ends the long description of every leaf that accepts a definition file.
inline constexpr const char* kFromFileNote =
    "Note: when using '--from-file', ideally, all objects that require an \"Id\" field should have said field "
    "specified in the file. For convenience, many fields will do a lookup based on \"Name\" if \"Id\" is not "
    "provided, but providing \"Id\" directly is more reliable and efficient. Leaving out any \"Id\" fields will "
    "result in an additional API call with time and size based on how many lookups are needed.";

// One-line scripts for the examples of the leaves that take a script.
inline constexpr const char* kExamplePlaywrightScript = "'await page.goto(\"https://example.com\");'";
inline constexpr const char* kExampleAPIScript = "'await fetch(\"https://example.com\");'";

// The handler sequence of every leaf: the use case first, then the options
// filled and checked, then the use case run, so that a failure to build the
// components shows even when the options are also wrong. Nothing is built with
// the command tree: the use case and everything under it are made when the
// handler runs, after the pre-run has placed the API client in the context and
// fixed the output settings.
template <class Options, class UseCase, class Argument>
RunFunc Handler(UseCaseFactory<UseCase> make, Result<std::string> (UseCase::*execute)(const Context&, Argument)) {
  return [make, execute](cli::Command& command, const std::vector<std::string>&) -> Result<std::string> {
    Context ctx = command.GetContext();
    ML_ASSIGN_OR_RETURN(auto use_case, make(ctx, GetConfigFormatterType(), GetConfigOutputFields()));
    Options options;
    ML_TRY(options.Populate(command));
    ML_TRY(options.Validate(command));
    return ((*use_case).*execute)(ctx, options);
  };
}

// A leaf with its texts, the shared argument check and the wrapped handler.
std::unique_ptr<cli::Command> newLeafCommand(LeafTexts texts, RunFunc run);

// Options that fail to register are a fault of the option structure, carried by
// every run of the command: a debug build stops on it; a release build keeps the
// command without them, still usable for help.
void requireOptionsRegistered(const Status& registered, const cli::Command& command);

// The leaf with its options registered from a zero option structure.
template <class Options>
std::unique_ptr<cli::Command> newLeaf(LeafTexts texts, RunFunc run) {
  auto command = newLeafCommand(std::move(texts), std::move(run));
  requireOptionsRegistered(Options{}.AddFlags(*command), *command);
  return command;
}

}  // namespace ml::cmd::test
