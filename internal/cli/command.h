// A command of the command-line tree: its texts, options, hooks and children.
// Execute on any command runs the tree from the root: it finds the command
// named by the leading words, parses its options, and runs the checks, the
// nearest persistent pre-run and the handler. The parser itself never prints
// an error: failures come back as the returned Status for the caller to report.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/flag.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::cli {

class Command {
 public:
  using Handler = std::function<Status(Command&, const std::vector<std::string>&)>;
  // Turns the parser's error for a malformed option into the command's error.
  using FlagErrorHandler = std::function<Error(Command&, const Error&)>;

  explicit Command(std::string use = "");
  ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Texts. The first word of `use` is the command's name; the rest is shown
  // in the usage line ("help [command]").
  std::string use;
  std::string short_description;
  std::string long_description;
  std::string example;
  std::vector<std::string> aliases;
  std::string version;  // on the root: makes --version print "<name> version <version>"
  bool hidden = false;
  // Every word after the command is positional; -h and --help included.
  bool disable_flag_parsing = false;

  Handler args_check;                   // positional-argument check; none accepts anything
  Handler run;                          // none: the command groups others and prints its help
  Handler persistent_pre_run;           // runs before the handler of this command and its descendants
  FlagErrorHandler flag_error_handler;  // the nearest one up the tree is used

  std::string Name() const;
  // The word that selected this command in the last Execute (a name or an alias).
  const std::string& CalledAs() const { return called_as_; }
  Command* Parent() const { return parent_; }
  Command* Root();
  Command* AddCommand(std::unique_ptr<Command> child);
  // Adds a child that is built the first time it is looked up by `name` or
  // the children are listed, so that a run which stops elsewhere (--version,
  // another command) does not build it and its options.
  using Builder = std::function<std::unique_ptr<Command>()>;
  void AddLazyCommand(std::string name, Builder build);
  // The child named or aliased `word`, built if need be; null when none is.
  Command* FindCommand(const std::string& word);
  // Builds every lazily added command below this one, for what describes the
  // whole tree (its manual page) from what building registers.
  void BuildTree();
  // Removes and returns the child, or null when it is not a child of this command.
  std::unique_ptr<Command> RemoveCommand(Command* child);
  std::vector<Command*> Commands() const;
  bool HasSubCommands() const { return !children_.empty(); }
  bool HasAvailableSubCommands() const;
  bool Runnable() const { return static_cast<bool>(run); }
  // "marrowlake-cli test get"
  std::string CommandPath() const;
  // The command path and the rest of `use`, with " [flags]" when it has options.
  std::string UseLine() const;

  // Options registered on this command only.
  FlagSet& LocalFlags() { return local_flags_; }
  // Options of this command that its descendants inherit.
  FlagSet& PersistentFlags() { return persistent_flags_; }
  // Every option this command accepts: local, own persistent, then inherited
  // persistent ones (nearest ancestor first).
  std::vector<Flag*> Flags();
  // The persistent options of the ancestors.
  std::vector<Flag*> InheritedFlags();
  // Searches the options this command accepts, in the order of Flags().
  Flag* LookupFlag(std::string_view name);
  Flag* LookupShorthand(char letter);

  const Context& GetContext() const { return context_; }
  void SetContext(Context context) { context_ = std::move(context); }

  // Streams: help, usage and version go to the normal output stream; both fall
  // back to the parent's, then to standard output / standard error.
  void SetOut(std::ostream* out) { out_ = out; }
  void SetErr(std::ostream* err) { err_ = err; }
  std::ostream& OutOrStdout() const;
  std::ostream& OutOrStderr() const;
  std::ostream& ErrOrStderr() const;

  std::string UsageString();
  std::string HelpString();
  // Print the usage or the help text to the normal output stream (standard
  // error when none is set).
  Status Usage();
  Status Help();

  // Runs the tree from the root with the arguments (without the program name).
  Status Execute(const std::vector<std::string>& args);

  // The command named by the leading words of args and the remaining words.
  std::pair<Command*, std::vector<std::string>> Find(const std::vector<std::string>& args);

  // Parses args against this command's options; fills the positional words
  // and tells whether help was asked for.
  Status ParseFlags(const std::vector<std::string>& args, std::vector<std::string>* positional, bool* help_requested);

  // Adds -h/--help to the command's local options unless it has one.
  void InitDefaultHelpFlag();
  // Adds the "help" and "completion" subcommands and the hidden completion
  // request command to the root; they are added once and only when the root
  // has subcommands.
  void InitDefaultCommands();

 private:
  Status ExecuteSelf(const std::vector<std::string>& args);
  // The stream set on this command or the nearest ancestor that has one; null when none has.
  std::ostream* InheritedStream(std::ostream* Command::*stream) const;

  // A child, or the name and builder of one not built yet.
  struct Child {
    std::unique_ptr<Command> command;
    std::string name;
    Builder build;
  };
  Command* Built(Child& child) const;

  Command* parent_ = nullptr;
  mutable std::vector<Child> children_;
  FlagSet local_flags_;
  FlagSet persistent_flags_;
  Context context_;
  std::ostream* out_ = nullptr;
  std::ostream* err_ = nullptr;
  std::string called_as_;
  bool default_commands_added_ = false;
};

}  // namespace ml::cli
