// Reading the one configuration file: the format follows the extension (.json,
// .yaml/.yml, .toml, .env/.dotenv). Sections flatten to dotted lower-case keys,
// so `TestRunFlags: {test-id: 5}` and `"testrunflags.test-id": 5` are the same key.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/flags/config_value.h"

namespace ml::flags {

using FlatConfig = std::map<std::string, ConfigValue>;

// The extension without its dot, lower-cased ("" when there is none).
std::string ConfigTypeOf(std::string_view path);
bool IsSupportedConfigType(std::string_view type);

// Reads and parses the file. Errors: `Unsupported Config Type "xyz"`, the
// operating system's ("open /x/c.json: no such file or directory"), or
// "While parsing config: ..." with the parser's message and position.
Result<FlatConfig> ReadConfigFile(const std::string& path);
// Parses text of the given type (json, yaml, yml, toml, env, dotenv).
Result<FlatConfig> ParseConfigText(std::string_view text, std::string_view type);

// Per-format parsers; each fills `out` with flattened keys.
Status ParseJSONConfig(std::string_view text, FlatConfig& out);
Status ParseYAMLConfig(std::string_view text, FlatConfig& out);
Status ParseTOMLConfig(std::string_view text, FlatConfig& out);
Status ParseDotenvConfig(std::string_view text, FlatConfig& out);

// A key is given once in the file, whatever its spelling: the same key or
// section again in one mapping, in any letter case, or a dotted key beside
// the section that holds that key, is refused.
// Notes one key of a mapping; `seen` holds the mapping's keys so far.
Status AddMappingKey(std::set<std::string>& seen, const std::string& key);
// Adds a value under its flattened key.
Status AddFileKey(FlatConfig& out, std::string key, ConfigValue value);

// Lower-cases a key; keys are compared without regard to case.
std::string NormalizeKey(std::string_view key);
// Joins a section prefix and a key with a dot.
std::string JoinKey(std::string_view prefix, std::string_view key);

}  // namespace ml::flags
