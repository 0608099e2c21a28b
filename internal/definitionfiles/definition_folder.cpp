/*
 * Turns a folder of JSON and YAML files into parsed test definitions. ReadDefinitionFolder first
 * gathers and sorts the acceptable file names, then checks, reads and parses the files one by one
 * through ParseDefinitionText. A file with a problem adds to a list of issues and the loop goes
 * on, so one run reports the problems of all files. A single issue is enough for no definition to
 * be returned.
 */
#include "internal/definitionfiles/definition_folder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "internal/definitionfiles/unknown_fields.h"
#include "internal/definitionfiles/yaml_document.h"
#include "internal/fmtx/sprintf.h"
#include "internal/types/input_errors.h"

namespace ml::definitionfiles {
namespace {

// A test definition nests about eight levels; anything far deeper is not one,
// and walking it would only spend the stack.
constexpr int kDeepestNesting = 64;

// Counts the objects and arrays on the deepest path: a number gives 0, {} gives 1 and {"a":[1]}
// gives 2. `limit` bounds the recursion; once it is used up any value counts as 1 and is not
// entered.
int Depth(const jsonx::Value& value, int limit) {
  if (limit <= 0) return 1;
  int deepest = 0;
  if (value.IsObject()) {
    for (const auto& [key, member] : value.AsObject()) deepest = std::max(deepest, Depth(member, limit - 1));
    return deepest + 1;
  }
  if (value.IsArray()) {
    for (const auto& element : value.AsArray()) deepest = std::max(deepest, Depth(element, limit - 1));
    return deepest + 1;
  }
  return 0;
}

// Takes the text from the last dot on, so a.b.yaml gives .yaml. A file named just .json also has
// an extension, but its key is empty and IsFileKey turns it down.
std::string Extension(const std::string& file_name) {
  const size_t dot = file_name.rfind('.');
  return dot == std::string::npos ? std::string() : file_name.substr(dot);
}

}  // namespace

// The length of 2 is needed to get the NUL character into the search set; without it the literal
// would end at the slash.
bool IsFileKey(const std::string& key) {
  return !key.empty() && key.front() != '.' && key.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// The comparison is case-sensitive, so a.JSON has no format and is passed over when a folder is
// read.
std::optional<FileFormat> FormatOfFileName(const std::string& file_name) {
  const std::string extension = Extension(file_name);
  if (extension == ".json") return FileFormat::kJSON;
  if (extension == ".yaml" || extension == ".yml") return FileFormat::kYAML;
  return std::nullopt;
}

Result<jsonx::Value> ParseDefinitionText(const std::string& text, FileFormat format) {
  Result<jsonx::Value> parsed = format == FileFormat::kJSON ? jsonx::Parse(text) : ParseYAML(text);
  if (!parsed.ok()) return fmtx::Wrapf("failed to parse file content: %w", parsed.error());
  if (!parsed->IsObject()) return Error::New("the definition is not an object of test fields");
  // The extra level keeps the cut-off from counting against a definition at the limit: 64 nested
  // containers around a number give 64 and pass, while 65 give at least 65 and are refused.
  if (Depth(*parsed, kDeepestNesting + 1) > kDeepestNesting) {
    return Error::New(fmtx::Sprintf("the definition nests deeper than %d levels", kDeepestNesting));
  }
  return parsed;
}

Result<std::vector<DefinitionFile>> ReadDefinitionFolder(const io::Filesystem& filesystem, const std::string& folder,
                                                         const std::string& skip_file_name) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    return types::NewInputError(nullptr, fmtx::Sprintf("cannot read the folder %s: %s", folder, error.message()),
                                false);
  }
  std::vector<std::string> names;
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    // Names skipped here raise no issue: other extensions, hidden files such as .a.yaml, and the
    // file the caller asked to leave out.
    if (name == skip_file_name || !FormatOfFileName(name) || !IsFileKey(name.substr(0, name.rfind('.')))) continue;
    names.push_back(std::move(name));
  }
  // Directory order is unspecified. Sorting makes the results, the issues and the winner of a
  // disputed key the same on every run.
  std::sort(names.begin(), names.end());

  std::vector<std::string> issues;
  std::map<std::string, std::string> owner_of_key;
  std::vector<DefinitionFile> files;
  for (const std::string& name : names) {
    DefinitionFile file;
    file.file_name = name;
    file.format = *FormatOfFileName(name);
    file.key = name.substr(0, name.rfind('.'));
    file.path = (std::filesystem::path(folder) / name).string();
    // The first name in sorted order keeps the key: with a.json and a.yaml, the second is
    // reported. The key is claimed before the file is read, so this holds even if a.json itself
    // turns out to be bad.
    if (auto [at, inserted] = owner_of_key.emplace(file.key, name); !inserted) {
      issues.push_back(fmtx::Sprintf("%s: the key %s is already taken by %s", name, file.key, at->second));
      continue;
    }
    // Only regular files: a FIFO or a device would block the run or never end.
    if (!filesystem.FileExists(file.path)) {
      issues.push_back(fmtx::Sprintf("%s: not a regular file", name));
      continue;
    }
    Result<std::string> text = filesystem.ReadAllText(file.path);
    if (!text.ok()) {
      issues.push_back(fmtx::Sprintf("%s: failed to read specified file: %s", name, text.error().Message()));
      continue;
    }
    Result<jsonx::Value> content = ParseDefinitionText(*text, file.format);
    if (!content.ok()) {
      issues.push_back(fmtx::Sprintf("%s: %s", name, content.error().Message()));
      continue;
    }
    std::vector<UnknownField> unknown = FindUnknownFields(*content);
    for (const UnknownField& field : unknown) {
      issues.push_back(fmtx::Sprintf("%s: unknown field %q at %s", name, field.field, field.pointer));
    }
    if (!unknown.empty()) continue;
    file.content = std::move(content).value();
    files.push_back(std::move(file));
  }
  if (!issues.empty()) return types::InputErrors(nullptr, std::move(issues), false).ToError();
  return files;
}

}  // namespace ml::definitionfiles
