/*
 * Classifies paths by file type and reads bounded regular files into memory. Reading opens first,
 * then takes type and size from the open descriptor, and only then copies the content in chunks,
 * counting again as it goes. Failures on the way become a FileReadError carrying a reason, a kind
 * and a finished message. A path that cannot be opened is classified by a separate look at its
 * name, since there is no descriptor to ask.
 */
#include "internal/fsx/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "internal/fsx/byte_size.h"

namespace ml::fsx {

namespace {

// The operating system's text for errno in the usual lower-case form.
std::string ErrnoText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::kDevice;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  return FileKind::kOther;
}

Error Failure(FileReadError::Reason reason, FileKind kind, std::string text) {
  return Error::FromPayload(FileReadError(reason, kind, std::move(text)));
}

Error NotRegular(const std::string& path, FileKind kind) {
  return Failure(FileReadError::Reason::kNotRegular, kind, path + " " + NotRegularText(kind));
}

Error TooLarge(const std::string& path, size_t max_bytes) {
  return Failure(FileReadError::Reason::kTooLarge, FileKind::kRegular,
                 path + " is larger than " + FormatByteSize(max_bytes));
}

// Sole owner of a descriptor, so every return from the reader closes it. Copying is barred because
// a second close could hit a number already reused for another file. A negative value from a
// failed open is held but not closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string_view KindText(FileKind kind) {
  switch (kind) {
    case FileKind::kDirectory:
      return "a directory";
    case FileKind::kFifo:
      return "a FIFO";
    case FileKind::kDevice:
      return "a device";
    case FileKind::kSocket:
      return "a socket";
    case FileKind::kOther:
    case FileKind::kMissing:
    case FileKind::kRegular:
      break;
  }
  return "";
}

std::string NotRegularText(FileKind kind) {
  const std::string_view what = KindText(kind);
  if (what.empty()) return "is not a regular file";
  return "is " + std::string(what) + ", not a regular file";
}

FileKind KindOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FileKind::kMissing;
  return KindOfMode(info.st_mode);
}

Result<std::string> ReadRegularFile(const std::string& path, size_t max_bytes, size_t padding) {
  // Non-blocking, so that opening a FIFO without a writer returns at once;
  // the kind is then checked on what was opened.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    // Saved at once, since the stat inside KindOf can overwrite errno before the message is built.
    const int error = errno;
    // Only ENOENT settles that nothing is there. After another failure, such as denied permission,
    // the path may still be classified.
    return Failure(FileReadError::Reason::kOpen, error == ENOENT ? FileKind::kMissing : KindOf(path),
                   "open " + path + ": " + ErrnoText(error));
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    return Failure(FileReadError::Reason::kRead, FileKind::kOther, "read " + path + ": " + ErrnoText(errno));
  }
  const FileKind kind = KindOfMode(info.st_mode);
  if (kind != FileKind::kRegular) return NotRegular(path, kind);
  // A first filter that spares reading a file already known to be too big. It cannot replace the
  // count in the loop: files under /proc report size 0 yet have content.
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > max_bytes) return TooLarge(path, max_bytes);

  std::string content;
  const auto announced = static_cast<size_t>(info.st_size);
  content.reserve(announced + padding);
  // The file may grow while it is read: reading stops one byte past the
  // ceiling, which is enough to know it was passed.
  char buffer[64 * 1024];
  for (;;) {
    // The subtraction cannot wrap, because content never grows past max_bytes. With a ceiling of
    // 10 and 10 bytes held, room is 1: reading 0 bytes means the end, reading 1 means the file is
    // too large.
    const size_t room = max_bytes - content.size() + 1;
    const ssize_t got = ::read(file.get(), buffer, room < sizeof(buffer) ? room : sizeof(buffer));
    if (got < 0) {
      // A signal arrived before any data was transferred, so repeating the read loses nothing.
      if (errno == EINTR) continue;
      return Failure(FileReadError::Reason::kRead, kind, "read " + path + ": " + ErrnoText(errno));
    }
    if (got == 0) break;
    if (content.size() + static_cast<size_t>(got) > max_bytes) return TooLarge(path, max_bytes);
    const size_t needed = content.size() + static_cast<size_t>(got) + padding;
    // Needed only when the file outgrows its announced size. Doubling keeps repeated copying down,
    // and counting the padding in each time preserves the spare bytes after the append.
    if (content.capacity() < needed) content.reserve(std::max(needed, content.capacity() * 2));
    content.append(buffer, static_cast<size_t>(got));
  }
  return content;
}

}  // namespace ml::fsx
