/*
 * Runs a command line against a tree of commands. Execute goes to the root, Find walks down by
 * matching words to child names while skipping options, and ExecuteSelf on the command reached
 * adds the help option, parses the rest, checks the arguments and runs. Each parent owns its
 * children and each child points back at its parent; options, streams, error handlers and pre-run
 * hooks are looked up along that link, nearest first. Children may be registered as builders and
 * are created when a lookup or listing first needs them.
 */
#include "internal/cli/command.h"

#include <algorithm>
#include <iostream>

#include "internal/cli/values.h"
#include "internal/fmtx/sprintf.h"

namespace ml::cli {

Command::Command(std::string use_text) : use(std::move(use_text)) {}
Command::~Command() = default;

// The first word of the use text: "create <name>" gives "create".
std::string Command::Name() const {
  size_t space = use.find(' ');
  return space == std::string::npos ? use : use.substr(0, space);
}

Command* Command::Root() {
  Command* command = this;
  while (command->parent_ != nullptr) command = command->parent_;
  return command;
}

// The returned pointer stays valid when more children are added, since the list moves the owning
// pointers and not the commands.
Command* Command::AddCommand(std::unique_ptr<Command> child) {
  child->parent_ = this;
  children_.push_back(Child{std::move(child), "", nullptr});
  return children_.back().command.get();
}

void Command::AddLazyCommand(std::string name, Builder build) {
  children_.push_back(Child{nullptr, std::move(name), std::move(build)});
}

// Creates a lazy child on first need and drops its builder, so it runs once and later calls return
// the same command. The parent link has to be set here, as the builder is not given the parent.
Command* Command::Built(Child& child) const {
  if (child.command == nullptr) {
    child.command = child.build();
    child.command->parent_ = const_cast<Command*>(this);
    child.build = nullptr;
  }
  return child.command.get();
}

// Hands ownership to the caller and clears the parent link, so the removed command no longer
// inherits. A pointer that is not a direct child gives null.
std::unique_ptr<Command> Command::RemoveCommand(Command* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->command == nullptr || it->command.get() != child) continue;
    std::unique_ptr<Command> removed = std::move(it->command);
    children_.erase(it);
    removed->parent_ = nullptr;
    return removed;
  }
  return nullptr;
}

std::vector<Command*> Command::Commands() const {
  std::vector<Command*> result;
  for (auto& child : children_) result.push_back(Built(child));
  return result;
}

// An unbuilt child is matched by its registered name alone, so looking up one command does not
// build its siblings; aliases count once a child is built.
Command* Command::FindCommand(const std::string& word) {
  for (auto& child : children_) {
    if (child.command == nullptr) {
      if (child.name == word) return Built(child);
      continue;
    }
    if (child.command->Name() == word) return child.command.get();
    const auto& aliases = child.command->aliases;
    if (std::find(aliases.begin(), aliases.end(), word) != aliases.end()) return child.command.get();
  }
  return nullptr;
}

void Command::BuildTree() {
  for (Command* child : Commands()) child->BuildTree();
}

bool Command::HasAvailableSubCommands() const {
  const std::vector<Command*> children = Commands();
  return std::any_of(children.begin(), children.end(), [](const Command* child) { return !child->hidden; });
}

std::string Command::CommandPath() const {
  if (parent_ == nullptr) return Name();
  return parent_->CommandPath() + " " + Name();
}

// For use "create <name>" under "app test" with a visible option this gives "app test create
// <name> [flags]"; hidden options do not count.
std::string Command::UseLine() const {
  std::string line = parent_ == nullptr ? use : parent_->CommandPath() + " " + use;
  auto* self = const_cast<Command*>(this);
  bool has_flags = false;
  for (Flag* flag : self->Flags()) has_flags = has_flags || !flag->hidden;
  if (has_flags && line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

// Own options come before inherited ones, and the lookups below return the first match, so the
// nearest definition wins.
std::vector<Flag*> Command::Flags() {
  std::vector<Flag*> result;
  for (const auto& flag : local_flags_.All()) result.push_back(flag.get());
  for (const auto& flag : persistent_flags_.All()) result.push_back(flag.get());
  std::vector<Flag*> inherited = InheritedFlags();
  result.insert(result.end(), inherited.begin(), inherited.end());
  return result;
}

std::vector<Flag*> Command::InheritedFlags() {
  std::vector<Flag*> result;
  for (Command* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_) {
    for (const auto& flag : ancestor->persistent_flags_.All()) {
      // A nearer command's option of the same name hides the farther one.
      bool shadowed = std::any_of(result.begin(), result.end(), [&](Flag* f) { return f->name == flag->name; }) ||
                      local_flags_.Lookup(flag->name) != nullptr || persistent_flags_.Lookup(flag->name) != nullptr;
      if (!shadowed) result.push_back(flag.get());
    }
  }
  return result;
}

Flag* Command::LookupFlag(std::string_view name) {
  for (Flag* flag : Flags()) {
    if (flag->name == name) return flag;
  }
  return nullptr;
}

Flag* Command::LookupShorthand(char letter) {
  for (Flag* flag : Flags()) {
    if (flag->shorthand.size() == 1 && flag->shorthand[0] == letter) return flag;
  }
  return nullptr;
}

// The member pointer picks the output or error stream, so one walk up the tree serves both.
std::ostream* Command::InheritedStream(std::ostream* Command::*stream) const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->*stream != nullptr) return c->*stream;
  }
  return nullptr;
}

std::ostream& Command::OutOrStdout() const {
  std::ostream* out = InheritedStream(&Command::out_);
  return out != nullptr ? *out : std::cout;
}

std::ostream& Command::OutOrStderr() const {
  std::ostream* out = InheritedStream(&Command::out_);
  return out != nullptr ? *out : std::cerr;
}

std::ostream& Command::ErrOrStderr() const {
  std::ostream* err = InheritedStream(&Command::err_);
  return err != nullptr ? *err : std::cerr;
}

namespace {

Status WriteText(std::ostream& out, const std::string& text, const char* failure) {
  out << text;
  out.flush();
  // Checked after the flush, because a buffered write may fail only then.
  if (!out) return Error::New(failure);
  return Status::Ok();
}

}  // namespace

Status Command::Usage() { return WriteText(OutOrStderr(), UsageString(), "failed to write the usage text"); }

Status Command::Help() { return WriteText(OutOrStdout(), HelpString(), "failed to write the help text"); }

void Command::InitDefaultHelpFlag() {
  // Makes repeated calls harmless and leaves a command's own help option in place; likewise -h is
  // claimed only if free.
  if (LookupFlag("help") != nullptr) return;
  Flag flag;
  flag.name = "help";
  // push_back, since assigning "h" here trips a false -Wrestrict of g++ 12 at -O3.
  if (LookupShorthand('h') == nullptr) flag.shorthand.push_back('h');
  flag.usage = "help for " + Name();
  flag.no_opt_default = "true";
  flag.value = std::make_shared<BoolValue>();
  local_flags_.Add(std::move(flag));
}

namespace {

// Whether the option named by a word takes no argument. Unknown options are
// taken to need one, except -h/--help which the parser always knows.
bool LongTakesNoArgument(Command& command, std::string_view name) {
  // Find runs before InitDefaultHelpFlag adds the option to the command, so a lookup could miss it
  // here.
  if (name == "help") return true;
  Flag* flag = command.LookupFlag(name);
  return flag != nullptr && !flag->no_opt_default.empty();
}

bool ShortTakesNoArgument(Command& command, char letter) {
  if (letter == 'h') return true;
  Flag* flag = command.LookupShorthand(letter);
  return flag != nullptr && !flag->no_opt_default.empty();
}

// Whether the word at args[i] is an option whose value is the next word.
bool ConsumesNext(Command& command, const std::string& word) {
  if (word.find('=') != std::string::npos) return false;
  if (word.size() > 2 && word.compare(0, 2, "--") == 0) return !LongTakesNoArgument(command, word.substr(2));
  if (word.size() == 2 && word[0] == '-' && word[1] != '-') return !ShortTakesNoArgument(command, word[1]);
  return false;
}

// The words that are not options or option values, up to "--".
std::vector<std::string> StripFlags(Command& command, const std::vector<std::string>& args) {
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (!word.empty() && word[0] == '-') {
      // Skips the value too, or the x in --name x would pass for a command name.
      if (ConsumesNext(command, word)) ++i;
      continue;
    }
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// args without the first non-option occurrence of name.
std::vector<std::string> WithoutFirst(Command& command, const std::vector<std::string>& args, const std::string& name) {
  // Skips exactly what StripFlags skips, so the word removed is the one Find matched. If --name
  // takes a value, removing create from "--name create create" drops the last word and keeps the
  // value.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (!word.empty() && word[0] == '-') {
      if (ConsumesNext(command, word)) ++i;
      continue;
    }
    if (word == name) {
      std::vector<std::string> rest(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i));
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return rest;
    }
  }
  return args;
}

}  // namespace

// For "test create --name x" the root matches test, test matches create, and create is returned
// with "--name x" left over. Options are told from words anew at every level, because each command
// knows different options. With no match the current command keeps the unknown word as an
// argument.
std::pair<Command*, std::vector<std::string>> Command::Find(const std::vector<std::string>& args) {
  Command* current = this;
  std::vector<std::string> rest = args;
  while (true) {
    std::vector<std::string> words = StripFlags(*current, rest);
    if (words.empty()) break;
    Command* next = current->FindCommand(words.front());
    if (next == nullptr) break;
    next->called_as_ = words.front();
    rest = WithoutFirst(*current, rest, words.front());
    current = next;
  }
  return {current, rest};
}

Status Command::Execute(const std::vector<std::string>& args) {
  if (parent_ != nullptr) return Root()->Execute(args);
  InitDefaultCommands();
  called_as_ = Name();
  auto [command, rest] = Find(args);
  if (command->context_.IsNull()) command->context_ = context_;
  return command->ExecuteSelf(rest);
}

Status Command::ExecuteSelf(const std::vector<std::string>& args) {
  InitDefaultHelpFlag();
  if (parent_ == nullptr && !version.empty() && LookupFlag("version") == nullptr) {
    Flag flag;
    flag.name = "version";
    flag.usage = "version for " + Name();
    flag.no_opt_default = "true";
    flag.value = std::make_shared<BoolValue>();
    local_flags_.Add(std::move(flag));
  }
  std::vector<std::string> positional;
  // With parsing off every word is an argument, so --help is not acted on here.
  if (disable_flag_parsing) {
    positional = args;
  } else {
    bool help_requested = false;
    Status parsed = ParseFlags(args, &positional, &help_requested);
    if (!parsed.ok()) {
      // The nearest handler decides what is returned, and gets the failing command, not the one
      // that owns the handler.
      for (Command* c = this; c != nullptr; c = c->parent_) {
        if (c->flag_error_handler) return c->flag_error_handler(*this, parsed.error());
      }
      return parsed;
    }
    if (help_requested) return Help();
  }
  if (parent_ == nullptr && !version.empty()) {
    Flag* flag = LookupFlag("version");
    // Comparing the value lets --version=false carry on as usual.
    if (flag != nullptr && flag->changed && flag->value && flag->value->String() == "true") {
      std::ostream& out = OutOrStdout();
      out << fmtx::Sprintf("%s version %s\n", Name(), version);
      out.flush();
      return Status::Ok();
    }
  }
  // Comes before the argument check, so a command that only groups others shows its help whatever
  // words follow.
  if (!Runnable()) return Help();
  if (args_check) ML_TRY(args_check(*this, positional));
  // Only the nearest pre-run hook runs; a farther one is not chained, and a failure keeps the
  // command from running.
  for (Command* c = this; c != nullptr; c = c->parent_) {
    if (c->persistent_pre_run) {
      ML_TRY(c->persistent_pre_run(*this, positional));
      break;
    }
  }
  return run(*this, positional);
}

}  // namespace ml::cli
