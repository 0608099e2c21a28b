// Access to files through an interface, so the request builders can be tested
// without touching the disk.
#pragma once

#include <cstdint>
#include <string>

#include "internal/errors/error.h"
#include "internal/fsx/regular_file.h"
#include "internal/httpx/answer_limits.h"

namespace ml::io {

class Filesystem {
 public:
  virtual ~Filesystem() = default;
  // True only for an existing regular file (links followed); any failure to
  // look at the path counts as "does not exist".
  virtual bool FileExists(const std::string& path) const = 0;
  virtual Result<std::string> ReadAllText(const std::string& path) const = 0;
  // What the path names, links followed: regular file, directory, FIFO, ...
  virtual fsx::FileKind KindOf(const std::string& path) const {
    return FileExists(path) ? fsx::FileKind::kRegular : fsx::FileKind::kMissing;
  }
};

class OSFilesystem : public Filesystem {
 public:
  // Files longer than `max_file_size` are not read.
  explicit OSFilesystem(uint64_t max_file_size = httpx::kDefaultMaxResponseSize) : max_file_size_(max_file_size) {}

  bool FileExists(const std::string& path) const override;
  // Only a regular file is read; opening never waits (a FIFO without a
  // writer), and a file past the size ceiling is refused. The text keeps room
  // after it for the JSON reader, which then reads it where it lies.
  Result<std::string> ReadAllText(const std::string& path) const override;
  fsx::FileKind KindOf(const std::string& path) const override { return fsx::KindOf(path); }

 private:
  uint64_t max_file_size_;
};

}  // namespace ml::io
