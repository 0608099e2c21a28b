// The process-wide configuration store. Keys (compared without regard to
// case) are bound to command-line options and environment variables, may
// have defaults, and may come from one configuration file. A key's value is
// the first of: an explicit Set, its option when given on the command line,
// its environment variable when not empty, the configuration file, its
// default. The typed reads fall back to the option's own parser default;
// IsSet never counts that one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/cli/flag.h"
#include "internal/errors/error.h"
#include "internal/flags/config_file.h"
#include "internal/flags/config_value.h"

namespace ml::flags {

// A key bound to an option or to environment variables, as first spelled.
struct KeyBinding {
  std::string key;
  const cli::Flag* flag = nullptr;  // null when only variables are bound
  std::vector<std::string> env_vars;
};

class ConfigStore {
 public:
  // The option must outlive every read of the key.
  Status BindFlag(std::string_view key, cli::Flag* flag);
  Status BindEnv(std::string_view key, std::string_view env_var);
  void SetDefault(std::string_view key, ConfigValue value);
  void SetDefault(std::string_view key, std::string_view text) {
    SetDefault(key, ConfigValue::String(std::string(text)));
  }
  void SetDefault(std::string_view key, const char* text) { SetDefault(key, std::string_view(text)); }
  // Values with their own text form (enumerations) are stored as that text.
  template <class T>
  requires requires(const T& v) { v.String(); }
  void SetDefault(std::string_view key, const T& value) { SetDefault(key, std::string_view(value.String())); }
  // Overrides every other source.
  void Set(std::string_view key, ConfigValue value);

  // Names the configuration file; its extension selects the format.
  void SetConfigFile(std::string path) { config_file_ = std::move(path); }
  const std::string& ConfigFile() const { return config_file_; }
  // Reads the named file, replacing what an earlier read loaded.
  Status ReadInConfig();
  // Loads configuration text directly (json, yaml, toml, env).
  Status ReadConfigText(std::string_view text, std::string_view type);

  bool IsSet(std::string_view key) const;
  // The value of the first source that has one, the option's parser default
  // last; nullopt when there is none.
  std::optional<ConfigValue> Get(std::string_view key) const;
  std::string GetString(std::string_view key) const;
  int64_t GetInt(std::string_view key) const;
  // The same, with the errors of ToIntChecked.
  Result<int64_t> GetIntChecked(std::string_view key) const;
  bool GetBool(std::string_view key) const;
  std::vector<std::string> GetStringSlice(std::string_view key) const;
  // Like GetStringSlice, but nullopt when the value is not a list or text at all.
  std::optional<std::vector<std::string>> LookupStringSlice(std::string_view key) const;
  std::vector<int64_t> GetIntSlice(std::string_view key) const;
  // The same, with the errors of ToIntSliceChecked.
  Result<std::vector<int64_t>> GetIntSliceChecked(std::string_view key) const;

  // Every bound key, ordered by its compared form; lets the manual list the
  // keys and variables without keeping a second copy of them.
  std::vector<KeyBinding> Bindings() const;
  // The keys the configuration file gave, in their compared form.
  std::vector<std::string> FileKeys() const;

 private:
  std::optional<ConfigValue> Find(const std::string& key, bool flag_default) const;

  std::map<std::string, cli::Flag*> flags_;
  std::map<std::string, std::vector<std::string>> env_;
  std::map<std::string, std::string> spellings_;
  std::map<std::string, ConfigValue> defaults_;
  std::map<std::string, ConfigValue> overrides_;
  FlatConfig config_;
  std::string config_file_;
};

// The store shared by the whole process.
ConfigStore& Store();
// Starts the process-wide store afresh (tests).
void ResetStore();

// The value an option's value object holds, converted by its type text: the
// integer, boolean and list kinds as such, everything else as its text.
ConfigValue FlagValue(const cli::Flag& flag);

}  // namespace ml::flags
