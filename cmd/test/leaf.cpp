/*
 * Builds a command from its texts and wraps its run function; a separate check deals with failed
 * option registration, so the code that depends on the option type stays in the header's template.
 */
#include "cmd/test/leaf.h"

#include <cstdio>
#include <cstdlib>

namespace ml::cmd::test {

std::unique_ptr<cli::Command> newLeafCommand(LeafTexts texts, RunFunc run) {
  auto command = std::make_unique<cli::Command>(texts.name);
  // A plain pointer, so a move would gain nothing; the two strings below are moved.
  command->short_description = texts.short_description;
  command->long_description = std::move(texts.long_description);
  command->example = std::move(texts.example);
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

}  // namespace ml::cmd::test
