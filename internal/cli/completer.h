// Answers a shell's completion request: the candidates for the last word of
// a partly typed command line.
#pragma once

#include <string>
#include <vector>

#include "internal/cli/command.h"

namespace ml::cli {

struct CompletionResult {
  std::vector<std::string> candidates;  // "text" or "text\tdescription"
  int directive = 0;                    // CompletionDirective bits
};

// args are the words after the program name; the last one is the word being
// completed (empty when the cursor follows a blank).
CompletionResult Complete(Command& root, std::vector<std::string> args, bool with_descriptions);

// The script that loads completion for the root command into the given shell
// ("bash", "zsh", "fish" or "powershell"); empty for another shell.
std::string CompletionScript(const std::string& shell, const std::string& program);

}  // namespace ml::cli
