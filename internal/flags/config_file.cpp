/*
 * Turns a configuration file into one flat map from lower-case dotted keys to values.
 * ReadConfigFile takes the format from the extension and refuses an unsupported one before
 * reading, then passes the text to ParseConfigText, which runs the matching parser. The small key
 * helpers give parsers a common way to normalize case and to refuse a repeated key.
 */
#include "internal/flags/config_file.h"

#include <algorithm>
#include <cctype>

#include "internal/errors/repeated_key.h"
#include "internal/flags/config_budget.h"
#include "internal/fmtx/sprintf.h"
#include "internal/fsx/regular_file.h"

namespace ml::flags {

std::string NormalizeKey(std::string_view key) {
  std::string out(key);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string JoinKey(std::string_view prefix, std::string_view key) {
  if (prefix.empty()) return NormalizeKey(key);
  // Only the key is normalized; the prefix must already be lower-case. "testrunflags" and
  // "Test-ID" give "testrunflags.test-id".
  return std::string(prefix) + "." + NormalizeKey(key);
}

Status AddMappingKey(std::set<std::string>& seen, const std::string& key) {
  if (!seen.insert(key).second) return RepeatedKeyError(key);
  return Status::Ok();
}

Status AddFileKey(FlatConfig& out, std::string key, ConfigValue value) {
  auto [at, added] = out.try_emplace(std::move(key), std::move(value));
  // On a repeat the first value stays in the map. The name is read from the entry because key was
  // passed on as movable.
  if (!added) return RepeatedKeyError(at->first);
  return Status::Ok();
}

std::string ConfigTypeOf(std::string_view path) {
  // Cutting off the directories first keeps their dots out: "conf.d/settings" has no type, while
  // "conf.d/.env" gives "env".
  size_t slash = path.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return "";
  return NormalizeKey(base.substr(dot + 1));
}

bool IsSupportedConfigType(std::string_view type) {
  return type == "json" || type == "yaml" || type == "yml" || type == "toml" || type == "env" || type == "dotenv";
}

Result<FlatConfig> ParseConfigText(std::string_view text, std::string_view type) {
  // Editors on some systems start a UTF-8 file with a byte order mark; it is
  // no part of the first key.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  FlatConfig config;
  Status status;
  if (type == "json") {
    status = ParseJSONConfig(text, config);
  } else if (type == "yaml" || type == "yml") {
    status = ParseYAMLConfig(text, config);
  } else if (type == "toml") {
    status = ParseTOMLConfig(text, config);
  } else if (type == "env" || type == "dotenv") {
    status = ParseDotenvConfig(text, config);
  } else {
    return Error::New("Unsupported Config Type \"" + std::string(type) + "\"");
  }
  if (!status.ok()) return fmtx::Wrapf("While parsing config: %w", status.error());
  return config;
}

Result<FlatConfig> ReadConfigFile(const std::string& path) {
  std::string type = ConfigTypeOf(path);
  if (!IsSupportedConfigType(type)) return Error::New("Unsupported Config Type \"" + type + "\"");
  ML_ASSIGN_OR_RETURN(std::string text, fsx::ReadRegularFile(path, kMaxConfigFileBytes));
  return ParseConfigText(text, type);
}

}  // namespace ml::flags
