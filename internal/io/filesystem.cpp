/*
 * Reads the disk through fsx, handing each read the size ceiling and the spare bytes the JSON
 * parser needs.
 */
#include "internal/io/filesystem.h"

#include "internal/jsonx/dom.h"

namespace ml::io {

bool OSFilesystem::FileExists(const std::string& path) const { return fsx::KindOf(path) == fsx::FileKind::kRegular; }

Result<std::string> OSFilesystem::ReadAllText(const std::string& path) const {
  return fsx::ReadRegularFile(path, max_file_size_, jsonx::kParsePadding);
}

}  // namespace ml::io
