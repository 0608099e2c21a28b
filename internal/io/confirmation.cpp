/*
 * Asks on standard error and reads the reply from standard input, so the dialogue stays out of
 * standard output.
 */
#include "internal/io/confirmation.h"

#include <unistd.h>

#include <iostream>

namespace ml::io {
namespace {

class terminalConfirmation : public Confirmation {
 public:
  bool Interactive() const override { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

  bool Confirm(const std::string& review, const std::string& question) override {
    std::cerr << review << "\n\n" << question << " " << std::flush;
    std::string answer;
    // End of input counts as a refusal. The comparison below is exact, so "y" and "Yes" refuse
    // too.
    if (!std::getline(std::cin, answer)) return false;
    return answer == "yes";
  }
};

}  // namespace

std::shared_ptr<Confirmation> NewTerminalConfirmation() { return std::make_shared<terminalConfirmation>(); }

}  // namespace ml::io
