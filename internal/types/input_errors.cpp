/*
 * Collects the messages of input problems and renders them as a heading with indented lines, which
 * Text joins with line feeds.
 */
#include "internal/types/input_errors.h"

namespace ml::types {

void InputErrors::AddError(const Error& error) {
  if (error) Issues.push_back(error.Message());
}

std::vector<std::string> InputErrors::Lines() const {
  if (Issues.empty()) return {"input validation failed with errors: (none)"};
  std::vector<std::string> lines = {"input validation failed with errors:"};
  // An issue with inner line feeds stays one element; only line feeds that end the last line are
  // cut below.
  for (const auto& issue : Issues) lines.push_back("    " + issue);
  while (!lines.back().empty() && lines.back().back() == '\n') lines.back().pop_back();
  return lines;
}

std::string InputErrors::Text() const {
  std::vector<std::string> lines = Lines();
  std::string text = lines.front();
  for (size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
  return text;
}

}  // namespace ml::types
