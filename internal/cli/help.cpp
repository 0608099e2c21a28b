// Help and usage texts.
#include <algorithm>

#include "internal/cli/command.h"
#include "internal/fmtx/sprintf.h"

namespace ml::cli {
namespace {

std::string TrimTrailingSpace(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t')) text.pop_back();
  return text;
}

// Lays the options out in two columns, sorted by name. Since flags is a copy, sorting does not
// disturb the caller's list.
std::string FlagUsages(std::vector<Flag*> flags) {
  std::sort(flags.begin(), flags.end(), [](Flag* a, Flag* b) { return a->name < b->name; });
  std::vector<std::pair<std::string, std::string>> rows;
  size_t width = 0;
  for (Flag* flag : flags) {
    if (flag->hidden) continue;
    // The six blanks take the place of "  -x, ", so long names line up whether or not there is a
    // short form.
    std::string left =
        flag->shorthand.empty() ? "      --" + flag->name : fmtx::Sprintf("  -%s, --%s", flag->shorthand, flag->name);
    const std::string type = flag->value ? flag->value->Type() : std::string();
    // Booleans show no argument name.
    if (!type.empty() && type != "bool") left.append(" ").append(type);
    const std::string& bare = flag->no_opt_default;
    // The value used for a bare option is shown unless it is the usual one for its type. A string
    // option with the bare value auto reads "--color string[="auto"]".
    if (!bare.empty() && !(type == "bool" && bare == "true") && !(type == "count" && bare == "+1")) {
      left += type == "string" ? fmtx::Sprintf("[=%q]", bare) : "[=" + bare + "]";
    }
    std::string right = flag->usage;
    if (!DefaultIsZero(*flag)) {
      right += type == "string" ? fmtx::Sprintf(" (default %q)", flag->default_text)
                                : fmtx::Sprintf(" (default %s)", flag->default_text);
    }
    width = std::max(width, left.size());
    rows.emplace_back(std::move(left), std::move(right));
  }
  std::string text;
  for (auto& [left, right] : rows) {
    // Usage texts start three columns after the longest left side. With a width of 20, a left side
    // of 12 gets 11 blanks, and each further line of a usage text is indented by 23.
    std::string indent(width + 3, ' ');
    std::string usage;
    for (char c : right) {
      usage += c;
      if (c == '\n') usage += indent;
    }
    text += left + std::string(width - left.size() + 3, ' ') + usage + "\n";
  }
  return text;
}

}  // namespace

// Every optional section brings its own leading blank line, so one that is left out leaves no gap.
// A command that both runs and has visible children gets two usage lines.
std::string Command::UsageString() {
  std::string text = "Usage:";
  if (Runnable()) text += "\n  " + UseLine();
  if (HasAvailableSubCommands()) text += "\n  " + CommandPath() + " [command]";
  if (!aliases.empty()) {
    text += "\n\nAliases:\n  " + Name();
    for (const auto& alias : aliases) text += ", " + alias;
  }
  if (!example.empty()) text += "\n\nExamples:\n" + example;
  if (HasAvailableSubCommands()) {
    std::vector<Command*> children = Commands();
    std::sort(children.begin(), children.end(), [](Command* a, Command* b) { return a->Name() < b->Name(); });
    size_t width = 11;
    // Hidden children are skipped here and in the loop below alike. That keeps width at least as
    // large as every name printed, so the unsigned subtraction for the padding can't wrap; "get"
    // is followed by 9 blanks at the minimum width of 11.
    for (Command* child : children) {
      if (!child->hidden) width = std::max(width, child->Name().size());
    }
    text += "\n\nAvailable Commands:";
    for (Command* child : children) {
      if (child->hidden) continue;
      std::string name = child->Name();
      text += "\n  " + name + std::string(width - name.size() + 1, ' ') + child->short_description;
    }
  }
  // The command's own persistent options are listed with its local ones; those of its ancestors go
  // under Global Flags.
  std::vector<Flag*> own;
  for (const auto& flag : local_flags_.All()) own.push_back(flag.get());
  for (const auto& flag : persistent_flags_.All()) own.push_back(flag.get());
  std::string local_usages = FlagUsages(own);
  if (!local_usages.empty()) text += "\n\nFlags:\n" + TrimTrailingSpace(local_usages);
  std::string inherited_usages = FlagUsages(InheritedFlags());
  if (!inherited_usages.empty()) text += "\n\nGlobal Flags:\n" + TrimTrailingSpace(inherited_usages);
  if (HasAvailableSubCommands()) {
    text += fmtx::Sprintf("\n\nUse \"%s [command] --help\" for more information about a command.", CommandPath());
  }
  return text + "\n";
}

std::string Command::HelpString() {
  std::string text;
  const std::string& description = long_description.empty() ? short_description : long_description;
  if (!description.empty()) text += TrimTrailingSpace(description) + "\n\n";
  // A command with neither a handler nor children has no usage to show, so its help is the
  // description alone, or empty without one.
  if (Runnable() || HasSubCommands()) text += UsageString();
  return text;
}

}  // namespace ml::cli
