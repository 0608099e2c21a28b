#include "internal/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace ml::io {

namespace {

Error SystemError(const std::string& operation, const std::string& path, int code) {
  return Error::New(operation + " " + path + ": " + std::strerror(code));
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The permissions open(2) gives a new file: 0666 less the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

Status WriteFileAtomically(const std::string& path, std::string_view content) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return Error::New("write " + path + ": not a file name");
  // Hidden and unmistakably temporary, in the same folder so that the rename
  // never crosses file systems.
  std::string temp = folder + "/." + base + ".tmp.XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return SystemError("create", temp, errno);
  temp = name.data();
  auto fail = [&](const std::string& operation, int code) {
    ::close(fd);
    ::unlink(temp.c_str());
    return SystemError(operation, temp, code);
  };
  if (::fchmod(fd, NewFileMode()) != 0) return fail("chmod", errno);
  if (!WriteAll(fd, content)) return fail("write", errno);
  if (::fsync(fd) != 0) return fail("sync", errno);
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return SystemError("close", temp, code);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int code = errno;
    ::unlink(temp.c_str());
    return SystemError("rename", path, code);
  }
  return Status::Ok();
}

Status AppendToFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return SystemError("open", path, errno);
  // One write: other steps of the same job may append to the file too.
  if (!WriteAll(fd, content)) {
    const int code = errno;
    ::close(fd);
    return SystemError("write", path, code);
  }
  if (::close(fd) != 0) return SystemError("close", path, errno);
  return Status::Ok();
}

}  // namespace ml::io
