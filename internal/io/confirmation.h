// Asking the person at the terminal before changes are made.
#pragma once

#include <memory>
#include <string>

namespace ml::io {

class Confirmation {
 public:
  virtual ~Confirmation() = default;
  // Whether someone can answer: standard input and standard error are terminals.
  virtual bool Interactive() const = 0;
  // Shows `review` and `question` on standard error and reads one line;
  // true only for the answer "yes".
  virtual bool Confirm(const std::string& review, const std::string& question) = 0;
};

std::shared_ptr<Confirmation> NewTerminalConfirmation();

}  // namespace ml::io
