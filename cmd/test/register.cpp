#include "cmd/test/register.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "cmd/validators.h"

namespace ml::cmd::test {

std::unique_ptr<cli::Command> newLeaf(const char* name, const char* short_description, std::string long_description,
                                      std::string example, RunFunc run) {
  auto command = std::make_unique<cli::Command>(name);
  command->short_description = short_description;
  command->long_description = std::move(long_description);
  command->example = std::move(example);
  command->args_check = ValidateNoUnknownArgs;
  command->run = WrapRunE(std::move(run));
  return command;
}

void requireOptionsRegistered(const Status& registered, const cli::Command& command) {
#ifndef NDEBUG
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

std::unique_ptr<cli::Command> buildCommands() {
  auto group = std::make_unique<cli::Command>("test");
  group->short_description = "Manage 'test' and 'instant-test' resources";
  group->long_description =
      "Perform operations related to 'test' and 'instant-test' resources, including Create, Update, and Delete "
      "operations on scheduled tests, as well as running instant tests on specified nodes.";
  group->args_check = ValidateNoUnknownArgs;
  group->run = ValidateNoDirectUsage;
  // Each command is built when it is named (or the commands are listed), with
  // its own lazily made dependencies.
  const std::pair<const char*, std::unique_ptr<cli::Command> (*)(Provider)> leaves[] = {
      {"enable", buildEnableTestCommand},   {"disable", buildDisableTestCommand},
      {"get-enums", buildGetEnumsCommand},  {"run", buildRunCommand},
      {"get-results", buildGetResultsCommand}, {"get", buildGetCommand},
      {"delete", buildDeleteCommand},       {"create", buildCreateTestCommand},
      {"update", buildUpdateTestCommand},
  };
  for (const auto& [name, build] : leaves) {
    group->AddLazyCommand(name, [build = build] { return build(NewLazyTestDependencyProvider()); });
  }
  return group;
}

void RegisterCommands(cli::Command& parent) {
  static std::mutex mutex;
  static std::set<cli::Command*> served;
  std::lock_guard<std::mutex> lock(mutex);
  if (!served.insert(&parent).second) return;
  parent.AddLazyCommand("test", buildCommands);
}

}  // namespace ml::cmd::test
