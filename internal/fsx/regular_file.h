// Reading a whole file that a user named. Only a regular file of bounded size
// is read: a FIFO with no writer would block the program, a device such as
// /dev/zero would fill memory, and a huge file would do the same slowly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "internal/errors/error.h"

namespace ml::fsx {

enum class FileKind { kMissing, kRegular, kDirectory, kFifo, kDevice, kSocket, kOther };

// "a directory", "a FIFO", "a device", "a socket"; empty for the other kinds.
std::string_view KindText(FileKind kind);
// "is a FIFO, not a regular file", or "is not a regular file" for a kind without a name.
std::string NotRegularText(FileKind kind);

// Why a file was not read; the error's text is already complete ("open
// x.json: no such file or directory", "x is a FIFO, not a regular file",
// "x is larger than 1MiB"), the fields let a caller word it its own way.
class FileReadError : public ErrorPayload {
 public:
  enum class Reason { kOpen, kNotRegular, kTooLarge, kRead };

  FileReadError(Reason reason, FileKind kind, std::string text) : reason(reason), kind(kind), text_(std::move(text)) {}
  std::string Text() const override { return text_; }

  Reason reason;
  FileKind kind;  // what the path names (kMissing when it names nothing)

 private:
  std::string text_;
};

// What the path names, links followed; kMissing also when it cannot be looked at.
FileKind KindOf(const std::string& path);

// The whole content of the regular file at `path` (links followed), at most
// `max_bytes` long. Opening never waits for a writer, and the kind is taken
// from the opened file itself, so that a path swapped after a check is not
// read either. `padding` spare bytes are kept in the text's capacity after
// the content, so that a reader that needs them can parse it where it lies.
Result<std::string> ReadRegularFile(const std::string& path, size_t max_bytes, size_t padding = 0);

}  // namespace ml::fsx
