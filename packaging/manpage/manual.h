// The manual page of the program, written from the live command tree and the
// configuration store's bindings so that it cannot disagree with the program.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/flags/store.h"

namespace ml::manpage {

struct ManualInputs {
  std::string version;
  // The release date (YYYY-MM-DD) the page carries in its title line.
  std::string date;
  // Every key bound in the configuration store (ConfigStore::Bindings).
  std::vector<flags::KeyBinding> bindings;
  // What a key means when no option carries it (and so no help text does).
  std::map<std::string, std::string> key_texts;
  // Variables the program reads that give no option's value, and what each does.
  std::map<std::string, std::string> other_variables;
  // File extensions the configuration reader accepts, without the dot.
  std::vector<std::string> config_types;
  // Options whose variable and key are bound but never read; the page does
  // not offer those other sources for them.
  std::function<bool(const cli::Flag&)> command_line_only;
};

// The page in man(7) form. Adds the built-in help and completion commands and
// the help options, as a run would, before walking the tree.
std::string RenderManual(cli::Command& root, const ManualInputs& inputs);

namespace detail {

// Which command owns each option, and the binding of each bound option.
struct TreeIndex {
  std::map<const cli::Flag*, cli::Command*> owners;
  std::map<const cli::Flag*, const flags::KeyBinding*> bindings;
};

TreeIndex IndexTree(cli::Command& root, const std::vector<flags::KeyBinding>& bindings);
// The term line of one option: its names, argument and accepted bare value.
std::string OptionTerm(const cli::Flag& flag);
// The option's help text with its default when that is not the type's zero.
std::string OptionText(const cli::Flag& flag);
// The ENVIRONMENT and CONFIGURATION FILE sections.
std::string EnvironmentSection(const ManualInputs& inputs, const TreeIndex& index);
std::string ConfigurationSection(const ManualInputs& inputs, const TreeIndex& index);
// "--name" or "marrowlake-cli test get --name", in roff.
std::string OptionReference(const cli::Flag& flag, const TreeIndex& index);

}  // namespace detail
}  // namespace ml::manpage
