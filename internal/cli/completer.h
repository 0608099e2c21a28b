// Answers a shell's completion request: the candidates for the last word of
// a partly typed command line.
#pragma once

#include <string>
#include <string_view>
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

// The shells a completion script is written for.
inline constexpr std::string_view kCompletionShells[] = {"bash", "fish", "powershell", "zsh"};

// The script that loads completion for the root command into the given shell
// (one of kCompletionShells); empty for another shell.
std::string CompletionScript(const std::string& shell, const std::string& program);

}  // namespace ml::cli
