// How a wait for results ended when it did not end in success: the output
// that is still to be printed and the kind of ending, from which the entry
// chooses the exit status.
#pragma once

#include <string>
#include <utility>

#include "internal/errors/error.h"

namespace ml::types {

enum class WaitEnd {
  kFailed,       // a node failed
  kTimedOut,     // the time ran out with nodes still pending
  kInterrupted,  // a stop was requested
};

class WaitEnded : public ErrorPayload {
 public:
  WaitEnded(WaitEnd end, std::string text, std::string output, int signal = 0)
      : End(end), Output(std::move(output)), Signal(signal), text_(std::move(text)) {}

  std::string Text() const override { return text_; }
  Error ToError() const { return Error::FromPayload(*this); }

  WaitEnd End;
  // What the command prints on standard output all the same; may be empty.
  std::string Output;
  // For kInterrupted: the signal that asked to stop, 0 when unknown.
  int Signal = 0;

 private:
  std::string text_;
};

}  // namespace ml::types
