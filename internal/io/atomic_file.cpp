#include "internal/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "internal/io/file_kind.h"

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
  // never crosses file systems. A legal name near the longest one allowed
  // leaves no room for the additions: the temporary name takes a shorter
  // part of it, which is all it needs to be recognisable.
  constexpr std::string_view kSuffix = ".tmp.XXXXXX";
  const size_t room = NAME_MAX - 1 - kSuffix.size();
  std::string temp = folder + "/." + base.substr(0, room) + std::string(kSuffix);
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
  // A file replaced keeps its permissions; a new one gets the usual ones.
  struct stat replaced {};
  const bool replacing = ::stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
  const mode_t mode = replacing ? (replaced.st_mode & 07777) : NewFileMode();
  if (::fchmod(fd, mode) != 0) return fail("chmod", errno);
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
  // Read access only to see the last byte; a file that allows writing alone
  // is appended to without that look.
  constexpr int kFlags = O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | kFlags, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | kFlags, 0666);
  if (fd < 0) {
    if (errno == ENXIO) return Error::New("open " + path + ": a named pipe that nobody reads");
    return SystemError("open", path, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int code = errno;
    ::close(fd);
    return SystemError("stat", path, code);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Error::New("append to " + path + ": " + FileKindName(info.st_mode) + ", not a regular file");
  }
  std::string text;
  char last = '\n';
  if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
    text = "\n";
    text += content;
    content = text;
  }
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
