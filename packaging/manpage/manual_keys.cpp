// The sections about the other sources of option values: environment
// variables and the configuration file.
#include <algorithm>
#include <cctype>

#include "internal/fmtx/sprintf.h"
#include "packaging/manpage/manual.h"
#include "packaging/manpage/roff.h"

namespace ml::manpage::detail {
namespace {

// What a key is for: its option's help text, or the text given for keys without an option.
std::string KeyText(const flags::KeyBinding& binding, const ManualInputs& inputs) {
  // An option's own help text wins, even when it is empty.
  if (binding.flag != nullptr) return binding.flag->usage;
  std::string lowered = binding.key;
  // The key is lowered before the lookup, so the names in key_texts must be lower case: a key
  // "API-URL" finds "api-url". An unknown key gives an empty text, which the callers handle.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  auto text = inputs.key_texts.find(lowered);
  return text != inputs.key_texts.end() ? text->second : std::string();
}

// A key without a dot belongs to no option set: "api-url" is global, "test.name" is not.
bool IsGlobalKey(const flags::KeyBinding& binding) { return binding.key.find('.') == std::string::npos; }

}  // namespace

std::string OptionReference(const cli::Flag& flag, const TreeIndex& index) {
  std::string option = "\\fB\\-\\-" + Escape(flag.name) + "\\fR";
  auto owner = index.owners.find(&flag);
  // Options of the root, and options the index does not know, are named without a command path.
  if (owner == index.owners.end() || owner->second->Parent() == nullptr) return option;
  return "\\fB" + Escape(owner->second->CommandPath()) + "\\fR " + option;
}

std::string EnvironmentSection(const ManualInputs& inputs, const TreeIndex& index) {
  // Grouping by variable gives one entry per name, in sorted order, however many commands share
  // it. The uses of one variable keep the order of the bindings.
  std::map<std::string, std::vector<const flags::KeyBinding*>> uses;
  for (const auto& binding : inputs.bindings) {
    for (const std::string& env : binding.env_vars) uses[env].push_back(&binding);
  }
  std::string out =
      ".SH ENVIRONMENT\n" + FilledLines(
                                "Each variable gives the value of its option when the option is not on the command "
                                "line; an empty value counts as unset. A variable used by several commands applies to "
                                "each of them.");
  for (const auto& [variable, text] : inputs.other_variables) {
    // An empty list marks a variable that no binding uses. One that has bindings keeps them and is
    // described through them instead.
    if (uses.count(variable) == 0) uses[variable] = {};
  }
  for (const auto& [env, bindings] : uses) {
    // Only the loop above creates empty lists, so the lookup with at() finds its text.
    if (bindings.empty()) {
      out += ".TP\n.B " + Escape(env) + "\n" + Paragraphs(inputs.other_variables.at(env));
      continue;
    }
    out += ".TP\n.B " + Escape(env) + "\n";
    bool first = true;
    for (const flags::KeyBinding* binding : bindings) {
      if (!first) out += ".br\n";
      first = false;
      // KeyText is plain and is escaped here; OptionReference already returns roff.
      std::string text = Escape(KeyText(*binding, inputs));
      if (binding->flag != nullptr) {
        out += FilledLines(OptionReference(*binding->flag, index) + (text.empty() ? "" : ": " + text));
      } else {
        // With neither an option nor a text, the entry at least names the configuration key.
        out += FilledLines(text.empty() ? "Configuration key \\fB" + Escape(binding->key) + "\\fR." : text);
      }
    }
  }
  return out;
}

std::string ConfigurationSection(const ManualInputs& inputs, const TreeIndex& index) {
  std::string types;
  for (size_t i = 0; i < inputs.config_types.size(); ++i) {
    // The last separator differs: json, yaml and toml read ".json, .yaml or .toml".
    if (i > 0) types += i + 1 == inputs.config_types.size() ? " or " : ", ";
    types += "\\fB." + Escape(inputs.config_types[i]) + "\\fR";
  }
  std::string out = ".SH \"CONFIGURATION FILE\"\n" +
                    FilledLines(
                        "The file named by \\fB\\-\\-config\\-file\\fR gives the values of options that are "
                        "neither on the command line nor in the environment; without that option no file is "
                        "read. Its extension selects the format: " +
                        types +
                        ". Keys are compared without regard to case. The keys of a command's options are the "
                        "name of its option set, a dot and the long option name.");

  std::vector<const flags::KeyBinding*> keys;
  for (const auto& binding : inputs.bindings) keys.push_back(&binding);
  // Global keys come first. The stable partition keeps the binding order within both groups, and
  // sorting pointers leaves the const inputs untouched.
  std::stable_partition(keys.begin(), keys.end(), [](const flags::KeyBinding* b) { return IsGlobalKey(*b); });
  const flags::KeyBinding* sectioned = nullptr;
  for (const flags::KeyBinding* binding : keys) {
    out += ".TP\n.B " + Escape(binding->key) + "\n";
    std::string sources;
    if (binding->flag != nullptr) sources = OptionReference(*binding->flag, index);
    for (const std::string& env : binding->env_vars) {
      // Without an option in front, the first variable opens the sentence and takes the capital;
      // later ones follow after a comma.
      sources += (sources.empty() ? "Environment \\fB" : ", environment \\fB") + Escape(env) + "\\fR";
    }
    std::string text = Escape(KeyText(*binding, inputs));
    // For a key with an option the reference is enough, as the help text stands with the option
    // itself. Other keys carry their text here.
    out += FilledLines(sources + (text.empty() || binding->flag != nullptr ? "" : ": " + text));
    // The first key with a dot serves as the example below, so the example is a real key of the
    // program. Without one the paragraph is left out.
    if (sectioned == nullptr && !IsGlobalKey(*binding)) sectioned = binding;
  }
  if (sectioned != nullptr) {
    const std::string& key = sectioned->key;
    const size_t dot = key.find('.');
    // The split is at the first dot: "test.name" is shown as a section "test" with "name: ..."
    // indented under it, and "a.b.c" as section "a" with the key "b.c".
    out += ".PP\n" +
           FilledLines(
               "In JSON, YAML and TOML files the part before the dot may also be a section of its own; in "
               "YAML, for example:") +
           Verbatim(key.substr(0, dot) + ":\n  " + key.substr(dot + 1) + ": ...");
  }
  return out;
}

}  // namespace ml::manpage::detail
