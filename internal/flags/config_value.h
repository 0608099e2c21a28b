// One value of the configuration store, as read from a configuration file, an
// environment variable, a command-line option or a default, with the loose
// conversions the typed reads apply (text "abc" read as an integer is 0, a
// text read as a list is split at white space, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "internal/errors/error.h"

namespace ml::flags {

struct ConfigValue {
  enum class Kind { kNull, kBool, kInt, kDouble, kString, kList, kMap };

  Kind kind = Kind::kNull;
  bool bool_value = false;
  int64_t int_value = 0;
  double double_value = 0;
  std::string string_value;
  std::vector<ConfigValue> list;                             // kList
  std::vector<std::pair<std::string, ConfigValue>> entries;  // kMap (only inside lists; sections are flattened)

  // The special members are defined out of line: clang cannot instantiate the
  // map entries' pair while the record that the pair holds is incomplete.
  ConfigValue();
  ~ConfigValue();
  ConfigValue(const ConfigValue&);
  ConfigValue(ConfigValue&&) noexcept;
  ConfigValue& operator=(const ConfigValue&);
  ConfigValue& operator=(ConfigValue&&) noexcept;

  static ConfigValue Null();
  static ConfigValue Bool(bool v);
  static ConfigValue Int(int64_t v);
  static ConfigValue Double(double v);
  static ConfigValue String(std::string v);
  static ConfigValue List(std::vector<ConfigValue> v);
  static ConfigValue StringList(const std::vector<std::string>& v);
  static ConfigValue IntList(const std::vector<int64_t>& v);

  bool IsNull() const { return kind == Kind::kNull; }
};

// Conversions used by the store's typed reads.
std::string ToText(const ConfigValue& value);
// Base prefixes (0x, 0o, 0b) are accepted; "5.0" counts as 5; anything else is 0.
int64_t ToInt(const ConfigValue& value);
bool ToBool(const ConfigValue& value);
// Like ToInt, for the values that options take: a number beyond 64 bits
// (digits, or a float from a configuration file), a float with a fraction
// and a boolean are errors instead of 0, a wrapped or a cut value; only text
// that is no number at all reads as 0.
Result<int64_t> ToIntChecked(const ConfigValue& value);
// A list element by element; a text split at white space; nothing for other kinds.
std::optional<std::vector<std::string>> ToStringSlice(const ConfigValue& value);
// A list of integers; a text in the command-line form "1,2,3" (decimal, as
// the option takes it). An element that is not an integer gives the empty list.
std::vector<int64_t> ToIntSlice(const ConfigValue& value);
// Like ToIntSlice, for the values that options take: an element that is no
// integer, as ToIntChecked reads one, is an error, so that a list is never
// sent short of what it was given.
Result<std::vector<int64_t>> ToIntSliceChecked(const ConfigValue& value);

}  // namespace ml::flags
