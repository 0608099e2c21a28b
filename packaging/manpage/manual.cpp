/*
 * Renders the manual page as one roff string, section by section in page order. RenderManual
 * completes the command tree, drops the bindings the page must not offer, and only then builds an
 * index from option address to owner and binding. The section writers look options up in that
 * index by pointer, so the tree and the filtered inputs have to stay in place until the page is
 * done. Texts from the tree are plain and are escaped on the way out, while the texts written here
 * are already roff.
 */
#include "packaging/manpage/manual.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "internal/fmtx/sprintf.h"
#include "packaging/manpage/roff.h"

namespace ml::manpage {
namespace detail {
namespace {

// Hidden commands are indexed too, so an option of theirs that is bound to a variable can still be
// named with its command path.
void IndexCommand(cli::Command& command, TreeIndex& index) {
  for (const auto& flag : command.LocalFlags().All()) index.owners[flag.get()] = &command;
  for (const auto& flag : command.PersistentFlags().All()) index.owners[flag.get()] = &command;
  for (cli::Command* child : command.Commands()) IndexCommand(*child, index);
}

}  // namespace

TreeIndex IndexTree(cli::Command& root, const std::vector<flags::KeyBinding>& bindings) {
  TreeIndex index;
  IndexCommand(root, index);
  for (const auto& binding : bindings) {
    // The index stores addresses of elements of the caller's vector, so the vector must not change
    // while the index is in use. Keys without an option have no entry, and if an option is bound
    // twice the later binding wins.
    if (binding.flag != nullptr) index.bindings[binding.flag] = &binding;
  }
  return index;
}

// Returns finished roff that must not be escaped again. An option "output" with shorthand "o" and
// type "string" becomes \fB\-o\fR, \fB\-\-output\fR \fIstring\fR; a bool shows no type.
std::string OptionTerm(const cli::Flag& flag) {
  std::string term;
  if (!flag.shorthand.empty()) term += "\\fB\\-" + Escape(flag.shorthand) + "\\fR, ";
  term += "\\fB\\-\\-" + Escape(flag.name) + "\\fR";
  const std::string type = flag.value ? flag.value->Type() : "";
  if (!type.empty() && type != "bool") term += " \\fI" + Escape(type) + "\\fR";
  const std::string& bare = flag.no_opt_default;
  // The value a bare option stands for is shown unless it is the obvious one: true for a bool, +1
  // for a count. A string option whose bare value is "auto" ends in [=auto].
  if (!bare.empty() && !(type == "bool" && bare == "true") && !(type == "count" && bare == "+1")) {
    term += "[=" + Escape(bare) + "]";
  }
  return term;
}

// The result is plain text, unlike that of OptionTerm; OptionList escapes it through Paragraphs.
std::string OptionText(const cli::Flag& flag) {
  std::string text = flag.usage;
  if (!cli::DefaultIsZero(flag)) {
    const std::string type = flag.value ? flag.value->Type() : "";
    text += type == "string" ? fmtx::Sprintf(" (default %q)", flag.default_text)
                             : fmtx::Sprintf(" (default %s)", flag.default_text);
  }
  return text;
}

}  // namespace detail

namespace {

using detail::TreeIndex;

// Leaving out a hidden command leaves out its whole subtree, because CommandSection descends
// through this list. Sorting makes the page independent of the order of registration.
std::vector<cli::Command*> VisibleChildren(const cli::Command& command) {
  std::vector<cli::Command*> children;
  for (cli::Command* child : command.Commands()) {
    if (!child->hidden) children.push_back(child);
  }
  std::sort(children.begin(), children.end(), [](cli::Command* a, cli::Command* b) { return a->Name() < b->Name(); });
  return children;
}

std::vector<const cli::Flag*> SortedVisible(const std::vector<const cli::Flag*>& flags, bool skip_help) {
  std::vector<const cli::Flag*> visible;
  for (const cli::Flag* flag : flags) {
    if (flag->hidden || (skip_help && flag->name == "help")) continue;
    visible.push_back(flag);
  }
  std::sort(visible.begin(), visible.end(), [](const cli::Flag* a, const cli::Flag* b) { return a->name < b->name; });
  return visible;
}

std::string OptionList(const std::vector<const cli::Flag*>& flags, const TreeIndex& index) {
  std::string out;
  for (const cli::Flag* flag : flags) {
    out += ".TP\n" + detail::OptionTerm(*flag) + "\n" + Paragraphs(detail::OptionText(*flag));
    auto bound = index.bindings.find(flag);
    // An option without a binding ends after its help text. That includes the options whose
    // bindings RenderManual removed.
    if (bound == index.bindings.end()) continue;
    const flags::KeyBinding& binding = *bound->second;
    std::string sources;
    for (const std::string& env : binding.env_vars) sources += "environment \\fB" + Escape(env) + "\\fR, ";
    // Each variable before this adds its own trailing comma, so the key can close the list:
    // "environment A, environment B, configuration key k".
    sources += "configuration key \\fB" + Escape(binding.key) + "\\fR";
    out += ".br\n" + FilledLines("Also from " + sources + ".");
  }
  return out;
}

void CommandSection(cli::Command& command, const TreeIndex& index, std::string& out) {
  // The usage line and the option walk below run with the help option in place. It was added after
  // the index was built, which does no harm because SortedVisible skips it by name.
  command.InitDefaultHelpFlag();
  out += ".SS " + Quoted(command.CommandPath()) + "\n";
  // The same usage lines as the help text.
  std::vector<std::string> usages;
  if (command.Runnable()) usages.push_back(command.UseLine());
  if (command.HasAvailableSubCommands()) usages.push_back(command.CommandPath() + " [command]");
  // A runnable command that also has subcommands gets two usage lines, the second set off by .br;
  // a command that is neither gets none.
  for (size_t i = 0; i < usages.size(); ++i) out += (i > 0 ? ".br\n.B " : ".B ") + Escape(usages[i]) + "\n";
  out += ".PP\n";
  const std::string& description =
      command.long_description.empty() ? command.short_description : command.long_description;
  out += Paragraphs(description);
  if (!command.aliases.empty()) {
    std::string names;
    for (const std::string& alias : command.aliases) names += (names.empty() ? "" : ", ") + alias;
    out += ".PP\nAliases: " + Escape(names) + "\n";
  }
  std::vector<const cli::Flag*> own;
  for (const auto& flag : command.LocalFlags().All()) own.push_back(flag.get());
  for (const auto& flag : command.PersistentFlags().All()) own.push_back(flag.get());
  // Persistent options are described once, under the command that defines them, and not repeated
  // for its children.
  std::vector<const cli::Flag*> visible = SortedVisible(own, true);
  if (!visible.empty()) out += ".PP\nOptions:\n.RS 4\n" + OptionList(visible, index) + ".RE\n";
  if (!command.example.empty()) out += ".PP\nExamples:\n" + Verbatim(command.example);
  // Children follow their parent depth first. The sections are not nested, so the full command
  // path in the title shows where a command belongs.
  for (cli::Command* child : VisibleChildren(command)) CommandSection(*child, index, out);
}

// These texts go to FilledLines without Escape, so font changes and hyphens in option names have
// to be written as roff here.
std::string ExitStatusSection() {
  const std::string wait = "With \\fB\\-\\-wait\\fR: ";
  const std::pair<const char*, std::string> statuses[] = {
      {"0", "The command succeeded; its result, if any, is on standard output. " + wait + "every node passed."},
      {"1",
       "The command failed: the service refused the request or could not be reached, or another error "
       "occurred. " +
           wait + "a node failed or an error ended the wait."},
      {"2",
       "The input was wrong: an unknown command or option, a missing or invalid option value, no API token, "
       "an unreadable configuration file or a request that fails validation."},
      {"3", wait + "the time set by \\fB\\-\\-wait\\-timeout\\fR ran out while nodes were still pending, and none "
                   "had failed."},
      {"4", "With \\fBtest plan \\-\\-detailed\\-exitcode\\fR: the plan has changes."},
      {"130", wait + "the wait was interrupted with SIGINT (Ctrl+C); what was known was still printed and reported."},
      {"143", wait + "the wait was ended with SIGTERM; what was known was still printed and reported."},
  };
  std::string out = ".SH \"EXIT STATUS\"\n";
  for (const auto& [status, text] : statuses) out += ".TP\n.B " + std::string(status) + "\n" + FilledLines(text);
  return out;
}

}  // namespace

std::string RenderManual(cli::Command& root, const ManualInputs& given) {
  root.InitDefaultCommands();
  root.InitDefaultHelpFlag();
  // A copy, because the filter below erases bindings and the caller's inputs are const.
  ManualInputs inputs = given;
  if (inputs.command_line_only) {
    // Removing a binding here takes it out of the option lists and of the environment and
    // configuration sections alike. Keys without an option are kept.
    std::erase_if(inputs.bindings, [&](const flags::KeyBinding& binding) {
      return binding.flag != nullptr && inputs.command_line_only(*binding.flag);
    });
  }
  // Must follow the filter: erasing shifts the remaining elements, and addresses taken earlier
  // would then refer to other bindings.
  const TreeIndex index = detail::IndexTree(root, inputs.bindings);
  const std::string name = root.Name();

  std::string upper = name;
  // The unsigned char parameter matters, since toupper is undefined for negative char values.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The date as written: an escaped hyphen would hide it from the formatters' date parsers.
  std::string out = ".TH " + Quoted(upper) + " 1 \"" + inputs.date + "\" " + Quoted(name + " " + inputs.version) +
                    " \"User Commands\"\n";
  // Option names and keys must not be split at their hyphens.
  out += ".nh\n.ad l\n";
  // Tools such as whatis and apropos expect this form: the name, a separate \- and a short
  // description.
  out += ".SH NAME\n" + FilledLines(Escape(name) + " \\- " + Escape(root.short_description));
  out += ".SH SYNOPSIS\n.B " + Escape(name) + "\n.RI [ global\\-options ]\n.I command\n.RI [ options ]\n";
  out +=
      ".SH DESCRIPTION\n" + Paragraphs(root.long_description.empty() ? root.short_description : root.long_description);
  out += ".PP\n" + FilledLines(
                       "All logging, help and usage texts are written to standard error; standard output carries "
                       "only the result of the command.");

  std::vector<const cli::Flag*> global;
  for (const auto& flag : root.PersistentFlags().All()) global.push_back(flag.get());
  out += ".SH \"GLOBAL OPTIONS\"\n" +
         FilledLines(
             "These options are accepted by every command. Every command also accepts \\fB\\-h\\fR, "
             "\\fB\\-\\-help\\fR, which shows its help. \\fB\\-\\-version\\fR takes effect only without "
             "a command.");
  out += OptionList(SortedVisible(global, true), index);

  out += ".SH COMMANDS\n";
  // The walk starts below the root, whose persistent options are already listed as global options.
  for (cli::Command* child : VisibleChildren(root)) CommandSection(*child, index, out);

  out += detail::EnvironmentSection(inputs, index);
  out += detail::ConfigurationSection(inputs, index);
  out += ExitStatusSection();
  return out;
}

}  // namespace ml::manpage
