// The subcommands every tree gets: help, the completion script generators
// and the hidden completion request that the scripts call.
#include <ostream>

#include "internal/cli/command.h"
#include "internal/cli/completer.h"
#include "internal/cli/values.h"
#include "internal/fmtx/sprintf.h"

namespace ml::cli {
namespace {

// The shell scripts contain both names as literal text, so renaming one here means renaming it
// there too. The bash script calls the second, the other three the first.
constexpr const char* kCompleteRequest = "__complete";
constexpr const char* kCompleteRequestNoDescriptions = "__completeNoDesc";

// Reports just the first surplus word: "completion foo" gives unknown command "foo" for the path
// ending in completion.
Status NoArgs(Command& command, const std::vector<std::string>& args) {
  if (args.empty()) return Status::Ok();
  return Error::New(fmtx::Sprintf("unknown command %q for %q", args.front(), command.CommandPath()));
}

std::unique_ptr<Command> NewHelpCommand(const std::string& program) {
  auto help = std::make_unique<Command>("help [command]");
  help->short_description = "Help about any command";
  help->long_description = fmtx::Sprintf(
      "Help provides help for any command in the application.\nSimply type %s help [path to command] for full details.",
      program);
  help->run = [](Command& command, const std::vector<std::string>& args) -> Status {
    // Only the command is taken from Find; the words it leaves over are ignored.
    Command* target = command.Root()->Find(args).first;
    // The target is not the command being executed, so its help option is added here to be listed
    // among its flags.
    target->InitDefaultHelpFlag();
    return target->Help();
  };
  return help;
}

// Each load line redirects standard error because the script is written there, and passes a
// placeholder token because the command demands one without using it.
std::string ScriptLongDescription(const std::string& shell, const std::string& program) {
  std::string load;
  if (shell == "bash") load = fmtx::Sprintf("  source <(%s --api-token none completion bash 2>&1)", program);
  if (shell == "zsh") load = fmtx::Sprintf("  source <(%s --api-token none completion zsh 2>&1)", program);
  if (shell == "fish") load = fmtx::Sprintf("  %s --api-token none completion fish 2>&1 | source", program);
  if (shell == "powershell") {
    load = fmtx::Sprintf("  %s --api-token none completion powershell 2>&1 | Out-String | Invoke-Expression", program);
  }
  return fmtx::Sprintf(
      "Generate the autocompletion script for the %s shell.\n\n"
      "Like all help and log text of %s, the script is written to standard error, so that standard output "
      "only ever carries command results; redirect it when loading it. To load completions in your current "
      "shell session:\n\n%s\n\n"
      "The command needs an API token like every other command (--api-token or MARROWLAKE_API_TOKEN), "
      "although printing the script sends nothing, so any value does; the completions themselves need none.",
      shell, program, load);
}

std::unique_ptr<Command> NewCompletionCommand(const std::string& program) {
  auto completion = std::make_unique<Command>("completion");
  completion->short_description = "Generate the autocompletion script for the specified shell";
  completion->long_description = fmtx::Sprintf(
      "Generate the autocompletion script for %s for the specified shell.\n"
      "See each sub-command's help for details on how to use the generated script.",
      program);
  completion->args_check = NoArgs;
  for (const std::string_view name : kCompletionShells) {
    const std::string shell(name);
    auto script = std::make_unique<Command>(shell);
    script->short_description = fmtx::Sprintf("Generate the autocompletion script for %s", shell);
    script->long_description = ScriptLongDescription(shell, program);
    script->args_check = NoArgs;
    script->run = [shell](Command& command, const std::vector<std::string>&) -> Status {
      std::ostream& out = command.OutOrStderr();
      out << CompletionScript(shell, command.Root()->Name());
      out.flush();
      if (!out) return Error::New("failed to write the completion script");
      return Status::Ok();
    };
    completion->AddCommand(std::move(script));
  }
  return completion;
}

// Option parsing is off because words such as --output belong to the line being completed, not to
// this command. Both request names lead to the same handler, which learns from CalledAs whether
// descriptions are wanted.
std::unique_ptr<Command> NewCompleteRequestCommand() {
  auto request = std::make_unique<Command>(fmtx::Sprintf("%s [command-line]", kCompleteRequest));
  request->aliases = {kCompleteRequestNoDescriptions};
  request->hidden = true;
  request->disable_flag_parsing = true;
  request->short_description = "Request shell completion choices for the specified command-line";
  request->run = [](Command& command, const std::vector<std::string>& args) -> Status {
    bool with_descriptions = command.CalledAs() != kCompleteRequestNoDescriptions;
    CompletionResult result = Complete(*command.Root(), args, with_descriptions);
    std::ostream& out = command.OutOrStdout();
    for (const auto& candidate : result.candidates) out << candidate << "\n";
    // The directive follows the candidates on a line of its own, ":4" for no file names, and the
    // scripts recognize it by the leading colon. It is printed even when there are no candidates.
    out << ":" << result.directive << "\n";
    out.flush();
    return Status::Ok();
  };
  return request;
}

}  // namespace

void Command::InitDefaultCommands() {
  // Without subcommands the call returns before the mark is set, so a later call can still add the
  // defaults once a child exists.
  if (default_commands_added_ || !HasSubCommands()) return;
  default_commands_added_ = true;
  // Each default is added only if its name is free, so a tree that brings its own help or
  // completion command, or an alias of that name, keeps it.
  if (FindCommand("help") == nullptr) AddCommand(NewHelpCommand(Name()));
  if (FindCommand("completion") == nullptr) AddCommand(NewCompletionCommand(Name()));
  if (FindCommand(kCompleteRequest) == nullptr) AddCommand(NewCompleteRequestCommand());
}

}  // namespace ml::cli
