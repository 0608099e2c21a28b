/*
 * Guards an output stream so that the first failed write or flush is remembered and Finish reports
 * it, and fills closed standard descriptors with a placeholder.
 */
#include "cmd/checked_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace ml::cmd {

void CheckedOutput::NoteFailure(int error) {
  if (failed_) return;
  failed_ = true;
  error_ = error;
}

void CheckedOutput::Write(std::string_view text) {
  if (failed_ || text.empty()) return;
  // Cleared so that a stale errno is not taken for the cause; if it stays 0, Finish says "write
  // error".
  errno = 0;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out_) NoteFailure(errno);
}

Status CheckedOutput::Finish() {
  if (!failed_) {
    errno = 0;
    out_.flush();
    if (!out_) NoteFailure(errno);
  }
  if (!failed_) return Status::Ok();
  const std::string cause = error_ != 0 ? std::strerror(error_) : "write error";
  return Error::New("failed to write output: " + cause);
}

void ReserveStandardDescriptors() {
  // Upwards on purpose: with 0 and 2 closed, 0 is filled first, so the next open() gives 2.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is this one.
    const int placeholder = ::open("/dev/null", O_RDONLY);
    if (placeholder >= 0 && placeholder != fd) ::close(placeholder);
  }
}

}  // namespace ml::cmd
