// Standard output as the entry writes it. Every write is checked and the
// first failure kept with its cause, so that a full disk, a closed stream or
// a reader that went away ends the run with an error instead of a result that
// was silently lost.
#pragma once

#include <iosfwd>
#include <string_view>

#include "internal/errors/error.h"

namespace ml::cmd {

class CheckedOutput {
 public:
  explicit CheckedOutput(std::ostream& out) : out_(out) {}

  // Writes unless an earlier write failed; nothing more is tried after a
  // failure. The process's secrets (log::Secrets) are masked in what is
  // written, and no CI command mark goes out (unicode::DisarmResultCommands),
  // also across writes: the last bytes of a write, which may begin what the
  // next one ends, are held back until it comes.
  void Write(std::string_view text);
  // Flushes, and returns the first failure of any write or of the flush as
  // "failed to write output: <cause>".
  Status Finish();

 private:
  void NoteFailure(int error);
  void Put(std::string_view text);

  std::ostream& out_;
  std::string held_;  // written, not yet passed on: shorter than the longest secret
  bool failed_ = false;
  int error_ = 0;  // errno of the first failure, 0 when the stream did not say
};

// Takes the lowest free descriptors for any of standard input, output and
// error that the process was started without (`>&-`), so that no file or
// socket opened later can take their place and receive the output. The
// placeholder is opened read-only: writing the result to it still fails.
void ReserveStandardDescriptors();

}  // namespace ml::cmd
