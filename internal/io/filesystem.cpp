#include "internal/io/filesystem.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ml::io {

bool OSFilesystem::FileExists(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return S_ISREG(info.st_mode);
}

Result<std::string> OSFilesystem::ReadAllText(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int err = errno;
    return Error::New("open " + path + ": " + std::strerror(err));
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return Error::New("read " + path + ": input/output error");
  return content.str();
}

}  // namespace ml::io
