// A folder that holds one test per file: `*.json`, `*.yaml` or `*.yml`, each
// the definition `test create --from-file` takes. A test's key is its file
// name without the extension.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/errors/error.h"
#include "internal/io/filesystem.h"
#include "internal/jsonx/value.h"

namespace ml::definitionfiles {

enum class FileFormat { kJSON, kYAML };

struct DefinitionFile {
  std::string key;
  std::string file_name;  // within the folder
  std::string path;
  FileFormat format = FileFormat::kJSON;
  jsonx::Value content;  // the definition as written, an object
};

// Whether a key can stand for a file of the folder: a name of its own within
// it (no '/', so no other folder) that is not hidden, as the folder is read.
bool IsFileKey(const std::string& key);

// The format a file name's extension stands for; none for other files.
std::optional<FileFormat> FormatOfFileName(const std::string& file_name);

// Every definition in the folder, sorted by key. Files are read through the
// same reader as definition files given to `test create`, so the same limits
// apply. Problems of all files (unreadable, not a definition object, unknown
// fields, two files for one key) are collected into one InputErrors.
// `skip_file_name` is left out (the lock file, which is JSON too).
Result<std::vector<DefinitionFile>> ReadDefinitionFolder(const io::Filesystem& filesystem, const std::string& folder,
                                                         const std::string& skip_file_name);

// Parses one file's text as its format says; fails unless it is an object
// that nests no deeper than a test definition can.
Result<jsonx::Value> ParseDefinitionText(const std::string& text, FileFormat format);

}  // namespace ml::definitionfiles
