// How a wait for results ended when it did not end in success: the output
// that is still to be printed and the wait's result, from which the entry
// takes the exit status (ExitStatus in wait_report.h).
#pragma once

#include <string>
#include <utility>

#include "internal/errors/error.h"
#include "internal/report/wait_report.h"

namespace ml::report {

class WaitEnded : public ErrorPayload {
 public:
  WaitEnded(WaitResult result, std::string text, std::string output, int signal = 0)
      : Result(result), Output(std::move(output)), Signal(signal), text_(std::move(text)) {}

  std::string Text() const override { return text_; }
  Error ToError() const { return Error::FromPayload(*this); }

  // kFailed, kTimedOut or kInterrupted.
  WaitResult Result;
  // What the command prints on standard output all the same; may be empty.
  std::string Output;
  // For kInterrupted: the signal that asked to stop, 0 when unknown.
  int Signal = 0;

 private:
  std::string text_;
};

}  // namespace ml::report
