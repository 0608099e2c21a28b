/*
 * Works out where a report can go and writes it there. WriteReportFile resolves the path on each
 * call, then hands the resulting path to WriteInPlace or to WriteFileAtomically, depending on the
 * mode that came with it. Links are walked to their end first because a rename onto a link would
 * replace the link itself, not the file it leads to.
 */
#include "internal/io/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "internal/fmtx/sprintf.h"
#include "internal/io/atomic_file.h"
#include "internal/io/file_kind.h"

namespace ml::io {

namespace {

// As the system allows when it resolves a path itself.
constexpr int kMostLinks = 40;

// Gives "." for "report.json", "/" for "/report.json" and "out" for "out/report.json".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// One step along a link. A relative target counts from the folder holding the link, not from the
// working directory: "out/latest" pointing to "v2.json" gives "out/v2.json".
Result<std::string> ReadLink(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0) return Error::New(fmtx::Sprintf("cannot read the link %q: %s", path, std::strerror(errno)));
  // readlink adds no terminating null and returns the length, so the buffer is cut to it.
  target.resize(static_cast<size_t>(length));
  if (target.empty() || target.front() == '/') return target;
  return FolderOf(path) + "/" + target;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Replacing a file makes a new entry in its folder and renames it, so the folder's permissions
// decide, not those of the file.
Status CheckWritableFolder(const std::string& folder) {
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return Status::Ok();
  return Error::New(fmtx::Sprintf("the folder %q cannot be written to: %s", folder, std::strerror(errno)));
}

// A file that standard output or standard error is written to would lose
// what the program prints there when the report replaces it.
Status CheckNotAStandardStream(const std::string& path, const struct stat& file) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat stream {};
    // Device and inode together identify a file whatever name it was reached by. A closed stream
    // fails fstat and is passed over.
    if (::fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino) {
      return Error::New(
          fmtx::Sprintf("%q is the file standard %s goes to", path, fd == STDOUT_FILENO ? "output" : "error"));
    }
  }
  return Status::Ok();
}

Status WriteInPlace(const std::string& path, std::string_view content) {
  // Never created, never truncated, never waited on: only a device that is
  // already there and ready.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error::New(fmtx::Sprintf("open %s: %s", path, std::strerror(errno)));
  struct stat info {};
  // Checked on the open descriptor, since the path may have come to name something else after it
  // was resolved.
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    ::close(fd);
    return Error::New(fmtx::Sprintf("open %s: no longer a character device", path));
  }
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that takes nothing is reported as EIO; going round again could loop forever.
    if (written <= 0) {
      // The code is saved before close, which may overwrite errno.
      const int code = written < 0 ? errno : EIO;
      ::close(fd);
      return Error::New(fmtx::Sprintf("write %s: %s", path, std::strerror(code)));
    }
    content.remove_prefix(static_cast<size_t>(written));
  }
  if (::close(fd) != 0) return Error::New(fmtx::Sprintf("close %s: %s", path, std::strerror(errno)));
  return Status::Ok();
}

}  // namespace

Result<ReportTarget> ResolveReportTarget(const std::string& path) {
  if (path.empty() || path.back() == '/') return Error::New(fmtx::Sprintf("%q is not a file name", path));
  // What the path leads to, links followed by the system itself: some links
  // (/dev/stdout on a pipe) name no path that could be followed by hand.
  if (struct stat followed{};
      ::stat(path.c_str(), &followed) == 0 && !S_ISREG(followed.st_mode) && !S_ISCHR(followed.st_mode)) {
    return Error::New(
        fmtx::Sprintf("%q is %s, not a file a report can be written to", path, FileKindName(followed.st_mode)));
  }
  // When stat fails, as for a link whose target is missing, the walk below still finds the name
  // where the report can be created.
  std::string current = path;
  // Up to 40 links are followed; the extra round looks at what the last one leads to. Links in a
  // circle end here too.
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return Error::New(fmtx::Sprintf("cannot look at %q: %s", current, std::strerror(errno)));
      // ENOENT is also what a missing folder gives, so the folder is looked at to tell that from a
      // name not yet taken.
      const std::string folder = FolderOf(current);
      if (!IsFolder(folder)) return Error::New(fmtx::Sprintf("the folder %q does not exist", folder));
      ML_TRY(CheckWritableFolder(folder));
      return ReportTarget{current, ReportWrite::kReplace};
    }
    if (S_ISLNK(info.st_mode)) {
      ML_ASSIGN_OR_RETURN(current, ReadLink(current));
      continue;
    }
    if (S_ISREG(info.st_mode)) {
      // Replaced through a new file beside it.
      ML_TRY(CheckWritableFolder(FolderOf(current)));
      // Reached, for example, when /dev/stdout leads to the file that output was redirected to.
      ML_TRY(CheckNotAStandardStream(current, info));
      return ReportTarget{current, ReportWrite::kReplace};
    }
    if (S_ISCHR(info.st_mode)) return ReportTarget{current, ReportWrite::kInPlace};
    return Error::New(
        fmtx::Sprintf("%q is %s, not a file a report can be written to", current, FileKindName(info.st_mode)));
  }
  return Error::New(fmtx::Sprintf("%q: too many levels of symbolic links", path));
}

Status WriteReportFile(const std::string& path, std::string_view content) {
  ML_ASSIGN_OR_RETURN(ReportTarget target, ResolveReportTarget(path));
  if (target.how == ReportWrite::kInPlace) return WriteInPlace(target.path, content);
  return WriteFileAtomically(target.path, content);
}

}  // namespace ml::io
