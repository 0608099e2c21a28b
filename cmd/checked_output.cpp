#include "cmd/checked_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "internal/log/secret_mask.h"

namespace ml::cmd {

void CheckedOutput::NoteFailure(int error) {
  if (failed_) return;
  failed_ = true;
  error_ = error;
}

void CheckedOutput::Put(std::string_view text) {
  if (failed_ || text.empty()) return;
  errno = 0;
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out_) NoteFailure(errno);
}

void CheckedOutput::Write(std::string_view text) {
  if (failed_ || text.empty()) return;
  const log::SecretMask& secrets = log::Secrets();
  if (secrets.Empty()) {
    Put(text);
    return;
  }
  const size_t tail = secrets.Longest() - 1;
  // Mostly no secret is near: the held bytes and the text go out as they
  // are, but for the text's last bytes.
  const std::string bridge = held_ + std::string(text.substr(0, tail));
  if (!secrets.Occurs(bridge) && !secrets.Occurs(text)) {
    if (text.size() >= tail) {
      Put(held_);
      Put(text.substr(0, text.size() - tail));
      held_.assign(text.substr(text.size() - tail));
      return;
    }
    held_ += text;
    if (held_.size() > tail) {
      Put(std::string_view(held_).substr(0, held_.size() - tail));
      held_.erase(0, held_.size() - tail);
    }
    return;
  }
  // Otherwise the text is cut where no secret crosses the cut, what lies
  // before it goes out masked, and the rest waits.
  std::string window = held_ + std::string(text);
  size_t cut = window.size() > tail ? window.size() - tail : 0;
  for (bool moved = true; moved && cut > 0;) {
    moved = false;
    for (size_t at = cut > tail ? cut - tail : 0; at < cut; ++at) {
      const std::string_view rest = std::string_view(window).substr(at);
      if (secrets.Occurs(rest.substr(0, std::min(rest.size(), tail + 1))) && at + tail + 1 > cut) {
        cut = at;
        moved = true;
        break;
      }
    }
  }
  Put(secrets.Apply(std::string_view(window).substr(0, cut)));
  held_ = window.substr(cut);
}

Status CheckedOutput::Finish() {
  if (!held_.empty()) {
    Put(log::Secrets().Apply(held_));
    held_.clear();
  }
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
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is this one.
    const int placeholder = ::open("/dev/null", O_RDONLY);
    if (placeholder >= 0 && placeholder != fd) ::close(placeholder);
  }
}

}  // namespace ml::cmd
