#include "internal/types/input_errors.h"

namespace ml::types {

void InputErrors::AddError(const Error& error) {
  if (error) Issues.push_back(error.Message());
}

std::string InputErrors::Text() const {
  if (Issues.empty()) return "input validation failed with errors: (none)";
  std::string text = "input validation failed with errors:\n";
  for (const auto& issue : Issues) text += "    " + issue + "\n";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace ml::types
