#include "cmd/checked_output.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "internal/log/secret_mask.h"
#include "internal/unicode/escape.h"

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

namespace {

// The longest run of bytes that the rules of the output act on, but for the
// secrets: a CI command mark ("##vso[").
constexpr size_t kLongestMark = 6;

// Whether the text holds "##", with which every CI command mark begins. A
// '#' is rare, and looked for a block at a time.
bool HoldsDoubleHash(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    at = static_cast<const char*>(std::memchr(at, '#', static_cast<size_t>(end - at)));
    if (at == nullptr || at + 1 >= end) return false;
    if (at[1] == '#') return true;
    at += 2;
  }
  return false;
}

// Text that neither holds a secret nor begins a CI command mark.
bool Plain(const log::SecretMask& secrets, std::string_view text) {
  return !HoldsDoubleHash(text) && !secrets.Occurs(text);
}

std::string Cleaned(const log::SecretMask& secrets, std::string_view text) {
  if (secrets.Empty()) return unicode::DisarmResultCommands(text);
  return unicode::DisarmResultCommands(secrets.Apply(text));
}

}  // namespace

void CheckedOutput::Write(std::string_view text) {
  if (failed_ || text.empty()) return;
  const log::SecretMask& secrets = log::Secrets();
  const size_t tail = std::max(secrets.Longest(), kLongestMark) - 1;
  // Mostly nothing is near: the held bytes and the text go out as they are,
  // but for the text's last bytes, which may begin what the next write ends.
  const std::string bridge = held_ + std::string(text.substr(0, tail));
  if (Plain(secrets, bridge) && Plain(secrets, text)) {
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
  // Otherwise the text is cut where nothing the rules act on crosses the
  // cut, what lies before it goes out cleaned, and the rest waits.
  std::string window = held_ + std::string(text);
  size_t cut = window.size() > tail ? window.size() - tail : 0;
  for (bool moved = true; moved && cut > 0;) {
    moved = false;
    for (size_t at = cut > tail ? cut - tail : 0; at < cut; ++at) {
      if (!Plain(secrets, std::string_view(window).substr(at, tail + 1))) {
        cut = at;
        moved = true;
        break;
      }
    }
  }
  Put(Cleaned(secrets, std::string_view(window).substr(0, cut)));
  held_ = window.substr(cut);
}

Status CheckedOutput::Finish() {
  if (!held_.empty()) {
    Put(Cleaned(log::Secrets(), held_));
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
  // Upwards on purpose: with 0 and 2 closed, 0 is filled first, so the next open() gives 2.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is this one.
    const int placeholder = ::open("/dev/null", O_RDONLY);
    if (placeholder >= 0 && placeholder != fd) ::close(placeholder);
  }
}

}  // namespace ml::cmd
