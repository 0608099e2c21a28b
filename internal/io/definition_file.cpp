#include "internal/io/definition_file.h"

#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"
#include "internal/memory/large_data.h"

namespace ml::io {

namespace {

Error missing(const std::string& path) { return Error::New(fmtx::Sprintf("specified file does not exist: %s", path)); }

Error notRegular(const std::string& path, fsx::FileKind kind) {
  // A folder keeps the long-standing "does not exist" error, which scripts
  // may match; the line before it says what the path really is.
  if (kind == fsx::FileKind::kDirectory) {
    log::Warn("%s %s", path, fsx::NotRegularText(kind));
    return missing(path);
  }
  return Error::New(fmtx::Sprintf("specified file %s: %s", fsx::NotRegularText(kind), path));
}

}  // namespace

Result<std::string> ReadDefinitionFile(const Filesystem& filesystem, const std::string& path) {
  log::Info("Reading test definition from file: %s", path);
  const fsx::FileKind kind = filesystem.KindOf(path);
  if (kind == fsx::FileKind::kMissing) return missing(path);
  if (kind != fsx::FileKind::kRegular) return notRegular(path, kind);
  memory::ReturnLargeBlocks();
  Result<std::string> content = filesystem.ReadAllText(path);
  if (!content.ok()) {
    // The path may have changed between the look and the read.
    const auto* failure = content.error().As<fsx::FileReadError>();
    if (failure != nullptr && failure->reason == fsx::FileReadError::Reason::kNotRegular) {
      return notRegular(path, failure->kind);
    }
    return Error::New(fmtx::Sprintf("failed to read specified file: %s", content.error().Message()));
  }
  log::Info("Successfully read test definition from file");
  return content;
}

}  // namespace ml::io
