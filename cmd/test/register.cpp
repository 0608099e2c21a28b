/*
 * Builds the `test` command group and the parts its leaves have in common. RegisterCommands hands
 * the parent only a name and a builder, and buildCommands does the same for each leaf, so both
 * levels are put off until the command tree asks for them. The leaf builders come back here
 * through newLeafCommand for their texts, argument check and wrapped handler, and then through
 * requireOptionsRegistered for the outcome of registering their options.
 */
#include "cmd/test/register.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include "cmd/validators.h"

namespace ml::cmd::test {

std::unique_ptr<cli::Command> buildCommands() {
  auto group = std::make_unique<cli::Command>("test");
  group->short_description = "Manage 'test' and 'instant-test' resources";
  group->long_description =
      "Perform operations related to 'test' and 'instant-test' resources, including Create, Update, and Delete "
      "operations on scheduled tests, as well as running instant tests on specified nodes.";
  group->args_check = ValidateNoUnknownArgs;
  group->run = ValidateNoDirectUsage;
  // Each command is built when it is named (or the commands are listed); its
  // use case, when its handler runs.
  const std::pair<const char*, std::unique_ptr<cli::Command> (*)()> leaves[] = {
      {"enable", buildEnableTestCommand},
      {"disable", buildDisableTestCommand},
      {"get-enums", buildGetEnumsCommand},
      {"run", buildRunCommand},
      {"get-results", buildGetResultsCommand},
      {"get", buildGetCommand},
      {"delete", buildDeleteCommand},
      {"create", buildCreateTestCommand},
      {"update", buildUpdateTestCommand},
      {"export", buildExportCommand},
      {"plan", buildPlanCommand},
      {"apply", buildApplyCommand},
  };
  // The table can be a local because only the literal's pointer and a plain function pointer leave
  // it, and both outlive this call.
  for (const auto& [name, build] : leaves) {
    group->AddLazyCommand(name, build);
  }
  return group;
}

void RegisterCommands(cli::Command& parent) {
  static std::mutex mutex;
  static std::set<cli::Command*> served;
  std::lock_guard<std::mutex> lock(mutex);
  // Parents are told apart by address. A repeated call finds its address in the set and returns
  // before a second "test" entry is added; the lock covers both the set and the attaching.
  if (!served.insert(&parent).second) return;
  parent.AddLazyCommand("test", buildCommands);
}

// Texts arrive by value so that the two long strings can be moved into the command.
std::unique_ptr<cli::Command> newLeafCommand(LeafTexts texts, RunFunc run) {
  auto command = std::make_unique<cli::Command>(texts.name);
  command->short_description = texts.short_description;
  command->long_description = std::move(texts.long_description);
  command->example = std::move(texts.example);
  command->args_check = ValidateNoUnknownArgs;
  command->run = WrapRunE(std::move(run));
  return command;
}

void requireOptionsRegistered(const Status& registered, const cli::Command& command) {
#ifndef NDEBUG
  // Aborting is limited to builds without NDEBUG.
  if (!registered.ok()) {
    std::fprintf(stderr, "options of command %s failed to register: %s\n", command.Name().c_str(),
                 registered.error().Message().c_str());
    std::abort();
  }
#else
  (void)registered;
  (void)command;
#endif
}

}  // namespace ml::cmd::test
