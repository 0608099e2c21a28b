/*
 * Stores a command's options in the order they were added and searches them from the front, so the
 * first of two with the same name or letter wins. Each Flag has its own allocation, which keeps
 * the pointers handed out by Add and the lookups valid while the list grows.
 */
#include "internal/cli/flag.h"

namespace ml::cli {

// Judges by the text of the default, not by the current value, which parsing may have changed.
bool DefaultIsZero(const Flag& flag) {
  std::string type = flag.value ? flag.value->Type() : "";
  const std::string& text = flag.default_text;
  if (type == "bool") return text == "false";
  if (type == "int" || type == "count") return text == "0";
  if (type == "string") return text.empty();
  if (type == "ints" || type == "strings") return text == "[]";
  return text.empty() || text == "false" || text == "<nil>" || text == "0";
}

Flag* FlagSet::Add(Flag flag) {
  if (flag.default_text.empty() && flag.value) flag.default_text = flag.value->String();
  flags_.push_back(std::make_unique<Flag>(std::move(flag)));
  return flags_.back().get();
}

Flag* FlagSet::Lookup(std::string_view name) {
  for (auto& flag : flags_) {
    if (flag->name == name) return flag.get();
  }
  return nullptr;
}

const Flag* FlagSet::Lookup(std::string_view name) const {
  for (const auto& flag : flags_) {
    if (flag->name == name) return flag.get();
  }
  return nullptr;
}

Flag* FlagSet::LookupShorthand(char letter) {
  for (auto& flag : flags_) {
    if (flag->shorthand.size() == 1 && flag->shorthand[0] == letter) return flag.get();
  }
  return nullptr;
}

}  // namespace ml::cli
