#include "internal/flags/store.h"

#include <cstdlib>
#include <memory>

#include "internal/cli/values.h"
#include "internal/flags/environment.h"

namespace ml::flags {

// Built on the first call, so code that runs during static initialization can use it too.
ConfigStore& Store() {
  static ConfigStore store;
  return store;
}

// Assigns over the same object, so references from Store() stay valid, but all bindings, defaults
// and loaded values are gone and must be set up again.
void ResetStore() { Store() = ConfigStore(); }

namespace {

// "[a,b]" -> "a,b": list values print bracketed.
std::string_view StripBrackets(std::string_view text) {
  if (!text.empty() && text.front() == '[') text.remove_prefix(1);
  if (!text.empty() && text.back() == ']') text.remove_suffix(1);
  return text;
}

}  // namespace

// Dispatches on the type text. An option without a value object yields Null, which Find still
// returns as a value, so a changed option of that kind hides the later sources.
ConfigValue FlagValue(const cli::Flag& flag) {
  if (!flag.value) return ConfigValue::Null();
  const cli::OptionValue& value = *flag.value;
  const std::string type = value.Type();
  if (type == "int" || type == "count" || type == "int32" || type == "int64") {
    Result<int64_t> parsed = cli::ParseInteger(value.String());
    // Text that does not parse as an integer becomes 0, not an error.
    return ConfigValue::Int(parsed.ok() ? *parsed : 0);
  }
  if (type == "bool") return ConfigValue::Bool(value.String() == "true");
  if (type == "strings" || type == "stringSlice" || type == "stringArray") {
    // Taking the parsed list directly avoids printing and splitting it again. Other value classes
    // with these type names fall back to their text: "[a,b]" loses its brackets and splits into
    // "a" and "b".
    if (const auto* list = dynamic_cast<const cli::StringSliceValue*>(&value)) {
      return ConfigValue::StringList(list->Get());
    }
    Result<std::vector<std::string>> pieces = cli::SplitCsvRecord(StripBrackets(value.String()));
    return ConfigValue::StringList(pieces.ok() ? *pieces : std::vector<std::string>{});
  }
  if (type == "ints" || type == "intSlice") {
    if (const auto* list = dynamic_cast<const cli::IntSliceValue*>(&value)) return ConfigValue::IntList(list->Get());
    return ConfigValue::IntList(ToIntSlice(ConfigValue::String(std::string(StripBrackets(value.String())))));
  }
  return ConfigValue::String(value.String());
}

Status ConfigStore::BindFlag(std::string_view key, cli::Flag* flag) {
  if (flag == nullptr) return Error::New("flag for \"" + std::string(key) + "\" is nil");
  // Binding a key again replaces its option, while emplace on the next line keeps the spelling
  // first used.
  flags_[NormalizeKey(key)] = flag;
  spellings_.emplace(NormalizeKey(key), std::string(key));
  return Status::Ok();
}

Status ConfigStore::BindEnv(std::string_view key, std::string_view env_var) {
  if (key.empty()) return Error::New("missing key to bind to");
  if (env_var.empty()) return Error::New("missing environment variable name for key \"" + std::string(key) + "\"");
  // Assigns a one-element list, so a later call for the same key replaces the earlier variable:
  // after binding A and then B, only B is consulted.
  env_[NormalizeKey(key)] = {std::string(env_var)};
  spellings_.emplace(NormalizeKey(key), std::string(key));
  return Status::Ok();
}

// Walks spellings_, which only the two bind calls fill, so keys known solely from defaults, Set or
// a file are not listed.
std::vector<KeyBinding> ConfigStore::Bindings() const {
  std::vector<KeyBinding> bindings;
  for (const auto& [normalized, spelling] : spellings_) {
    KeyBinding binding;
    binding.key = spelling;
    if (auto flag = flags_.find(normalized); flag != flags_.end()) binding.flag = flag->second;
    if (auto env = env_.find(normalized); env != env_.end()) binding.env_vars = env->second;
    bindings.push_back(std::move(binding));
  }
  return bindings;
}

std::vector<std::string> ConfigStore::FileKeys() const {
  std::vector<std::string> keys;
  keys.reserve(config_.size());
  for (const auto& entry : config_) keys.push_back(entry.first);
  return keys;
}

void ConfigStore::SetDefault(std::string_view key, ConfigValue value) {
  defaults_[NormalizeKey(key)] = std::move(value);
}

void ConfigStore::Set(std::string_view key, ConfigValue value) { overrides_[NormalizeKey(key)] = std::move(value); }

Status ConfigStore::ReadInConfig() {
  // A failed read returns here, before config_ is touched, so the previously loaded values
  // survive.
  ML_ASSIGN_OR_RETURN(FlatConfig config, ReadConfigFile(config_file_));
  config_ = std::move(config);
  return Status::Ok();
}

Status ConfigStore::ReadConfigText(std::string_view text, std::string_view type) {
  ML_ASSIGN_OR_RETURN(FlatConfig config, ParseConfigText(text, NormalizeKey(type)));
  config_ = std::move(config);
  return Status::Ok();
}

// Expects a key that is already normalized. For example, with an unchanged option whose own
// default is 10, a SetDefault of 20 and no other source, the result is 20; without the SetDefault
// it is 10 when flag_default is true and nullopt otherwise.
std::optional<ConfigValue> ConfigStore::Find(const std::string& key, bool flag_default) const {
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  auto flag = flags_.find(key);
  // An option left at its parser default must not win here, or it would hide the environment, the
  // file and the defaults.
  if (flag != flags_.end() && flag->second->changed) return FlagValue(*flag->second);
  if (auto it = env_.find(key); it != env_.end()) {
    for (const auto& name : it->second) {
      std::optional<std::string> value = LookupVariable(name);
      // An empty variable counts as unset and the search goes on. A found one is always text; the
      // typed getters convert it.
      if (value && !value->empty()) return ConfigValue::String(*value);
    }
  }
  if (auto it = config_.find(key); it != config_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  if (flag_default && flag != flags_.end()) return FlagValue(*flag->second);
  return std::nullopt;
}

// Passing false leaves out the parser default, so a key can be unset here and still give a value
// through Get.
bool ConfigStore::IsSet(std::string_view key) const { return Find(NormalizeKey(key), false).has_value(); }

std::optional<ConfigValue> ConfigStore::Get(std::string_view key) const { return Find(NormalizeKey(key), true); }

std::string ConfigStore::GetString(std::string_view key) const {
  std::optional<ConfigValue> value = Get(key);
  return value ? ToText(*value) : "";
}

int64_t ConfigStore::GetInt(std::string_view key) const {
  std::optional<ConfigValue> value = Get(key);
  return value ? ToInt(*value) : 0;
}

Result<int64_t> ConfigStore::GetIntChecked(std::string_view key) const {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return int64_t{0};
  return ToIntChecked(*value);
}

bool ConfigStore::GetBool(std::string_view key) const {
  std::optional<ConfigValue> value = Get(key);
  return value ? ToBool(*value) : false;
}

// Gives nullopt for a key without a value as well as for one that cannot be read as a list;
// GetStringSlice turns both into an empty list.
std::optional<std::vector<std::string>> ConfigStore::LookupStringSlice(std::string_view key) const {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return std::nullopt;
  return ToStringSlice(*value);
}

std::vector<std::string> ConfigStore::GetStringSlice(std::string_view key) const {
  return LookupStringSlice(key).value_or(std::vector<std::string>{});
}

std::vector<int64_t> ConfigStore::GetIntSlice(std::string_view key) const {
  std::optional<ConfigValue> value = Get(key);
  return value ? ToIntSlice(*value) : std::vector<int64_t>{};
}

Result<std::vector<int64_t>> ConfigStore::GetIntSliceChecked(std::string_view key) const {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return std::vector<int64_t>{};
  return ToIntSliceChecked(*value);
}

}  // namespace ml::flags
