#include "internal/errors/multi_line.h"

namespace ml {

std::vector<std::string> ErrorLines(const Error& error) {
  const std::string& text = error.Message();
  const auto* payload = error.As<MultiLinePayload>();
  if (payload == nullptr) return {text};
  std::vector<std::string> lines = payload->Lines();
  if (lines.size() < 2) return {text};
  std::string whole = lines.front();
  for (size_t i = 1; i < lines.size(); ++i) whole += "\n" + lines[i];
  // Wrapped with %w the payload's text stands whole inside the message.
  const size_t at = text.find(whole);
  if (at == std::string::npos) return {text};
  lines.front().insert(0, text, 0, at);
  lines.back().append(text, at + whole.size());
  return lines;
}

}  // namespace ml
