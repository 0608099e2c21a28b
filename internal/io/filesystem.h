// Access to files through an interface, so the request builders can be tested
// without touching the disk.
#pragma once

#include <string>

#include "internal/errors/error.h"

namespace ml::io {

class Filesystem {
 public:
  virtual ~Filesystem() = default;
  // True only for an existing regular file (links followed); any failure to
  // look at the path counts as "does not exist".
  virtual bool FileExists(const std::string& path) const = 0;
  virtual Result<std::string> ReadAllText(const std::string& path) const = 0;
};

class OSFilesystem : public Filesystem {
 public:
  bool FileExists(const std::string& path) const override;
  Result<std::string> ReadAllText(const std::string& path) const override;
};

}  // namespace ml::io
