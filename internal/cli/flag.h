// One command-line option and a command's set of options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "internal/cli/option_value.h"

namespace ml::cli {

struct Flag {
  std::string name;       // long name without dashes
  std::string shorthand;  // one letter or empty
  std::string usage;
  std::string default_text;  // shown in help when not empty; taken from value->String() at registration
  bool hidden = false;
  // Value used when the option is given without an argument ("true" for booleans,
  // "+1" for counters); empty means the option requires an argument.
  std::string no_opt_default;
  std::shared_ptr<OptionValue> value;
  bool changed = false;  // given on the command line
};

// Whether the default is its type's zero value; help and the manual page show
// only defaults that are not.
bool DefaultIsZero(const Flag& flag);

class FlagSet {
 public:
  // Registers an option; default_text is filled from the value when empty.
  Flag* Add(Flag flag);
  Flag* Lookup(std::string_view name);
  const Flag* Lookup(std::string_view name) const;
  Flag* LookupShorthand(char letter);
  const std::vector<std::unique_ptr<Flag>>& All() const { return flags_; }

 private:
  std::vector<std::unique_ptr<Flag>> flags_;
};

}  // namespace ml::cli
