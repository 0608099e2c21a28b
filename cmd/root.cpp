/*
 * Builds the root command: its persistent options, their bindings to the configuration store and
 * the hooks that run around a command. An option's value reaches the rest of the program mostly
 * through the store, under a key equal to the option's name, where preRunCommand and its helpers
 * read it. RootCommand keeps one such root for the whole process, while NewRootCommand makes
 * another on each call.
 */
#include "cmd/root.h"

#include <iostream>

#include "cmd/answer_limits.h"
#include "cmd/completion_values.h"
#include "cmd/prerun.h"
#include "cmd/validators.h"
#include "internal/cli/values.h"
#include "internal/enums/formatter_type.h"
#include "internal/flags/option_values.h"
#include "internal/flags/store.h"

namespace ml::cmd {
namespace {

constexpr const char* kRootShort = "The Marrowlake Command Line Interface for interfacing with the v4 API";
constexpr const char* kRootLong =
    "The Marrowlake Command Line Interface (CLI) is a tool to interact with the Marrowlake API.\n"
    "You can use it to run instant tests, retrieve test results, and manage various Marrowlake resources.\n"
    "\n"
    "All logging is done via stderr to ensure that command output can be easily parsed or redirected.";

// Returns the flag as the root's set holds it, which is the pointer Bind needs. A non-empty
// no_opt_default is the value used when the option is given bare, as in --version or -v.
cli::Flag* AddPersistent(cli::Command& root, std::string name, std::string shorthand, std::string usage,
                         std::shared_ptr<cli::OptionValue> value, std::string no_opt_default = "") {
  cli::Flag flag;
  flag.name = std::move(name);
  flag.shorthand = std::move(shorthand);
  flag.usage = std::move(usage);
  flag.value = std::move(value);
  flag.no_opt_default = std::move(no_opt_default);
  return root.PersistentFlags().Add(std::move(flag));
}

// Binding only fails for an empty key or variable name, which these are not.
void Bind(cli::Flag* flag, const std::string& key, const std::string& env_var) {
  (void)flags::Store().BindFlag(key, flag);
  (void)flags::Store().BindEnv(key, env_var);
}

}  // namespace

// The tree is new on each call but the store is shared, so building a second root binds the same
// keys again, this time to the new root's flags.
std::unique_ptr<cli::Command> NewRootCommand() {
  auto root = std::make_unique<cli::Command>("marrowlake-cli");
  root->short_description = kRootShort;
  root->long_description = kRootLong;
  root->version = kVersion;
  root->args_check = ValidateNoUnknownArgs;
  // Help and usage share standard error with the logs; standard output is
  // reserved for results.
  root->SetOut(&std::cerr);
  root->SetErr(&std::cerr);

  AddPersistent(*root, "version", "", "Print version and exit", std::make_shared<cli::BoolValue>(), "true");
  // Not bound to the store: initConfig reads this flag directly, before the store has a file to
  // read from.
  AddPersistent(*root, "config-file", "", "A configuration file to load commonly-used flags",
                std::make_shared<cli::StringValue>());
  Bind(AddPersistent(*root, "api-token", "", "API token (or set the 'MARROWLAKE_API_TOKEN' environment variable)",
                     std::make_shared<cli::StringValue>()),
       "api-token", "MARROWLAKE_API_TOKEN");
  // The default "prod" leads determineServerConfigurations to the production address, unless an
  // address is set explicitly, which wins over the environment.
  cli::Flag* env = AddPersistent(*root, "env", "", "Environment to use [prod, stage, qa]",
                                 std::make_shared<cli::StringValue>("prod"));
  env->hidden = true;
  Bind(env, "env", "MARROWLAKE_ENVIRONMENT");
  Bind(AddPersistent(*root, "verbose", "v",
                     "Enable verbose logging. Use -v for basic verbose, -vv for debug, -vvv for trace",
                     std::make_shared<cli::CountValue>(), cli::CountValue::kIncrement),
       "verbose", "MARROWLAKE_VERBOSE");
  Bind(AddPersistent(*root, "output-format", "", "Output format [JSON, Table]",
                     std::make_shared<flags::ParsableValue<enums::FormatterType>>(
                         enums::FormatterType(enums::FormatterType::kTable))),
       "output-format", "MARROWLAKE_OUTPUT_FORMAT");
  Bind(AddPersistent(*root, "output-fields", "", "Output fields to include in dot notation e.g. 'data.name,completed'",
                     std::make_shared<cli::StringSliceValue>(std::vector<std::string>{"."})),
       "output-fields", "MARROWLAKE_OUTPUT_FIELDS");
  addAnswerLimitFlags(*root);
  (void)flags::Store().BindEnv("api-url", "MARROWLAKE_API_URL");
  // The store gets the same default as the flag above, so a lookup by key gives the table format
  // when nothing else sets one.
  flags::Store().SetDefault("output-format", enums::FormatterType(enums::FormatterType::kTable));

  registerEnumCompletions();
  root->flag_error_handler = FlagErrorFunc;
  // This runs after the arguments are parsed and before the handler, so the handler finds the
  // settings and the API client ready.
  root->persistent_pre_run = preRunCommand;
  return root;
}

cli::Command& RootCommand() {
  // Built on the first call and kept until the process ends. The address stays the same, which
  // registerAllCommands relies on to tell whether a root already has its commands.
  static std::unique_ptr<cli::Command> root = NewRootCommand();
  return *root;
}

}  // namespace ml::cmd
