// A text that never shows its content: the API token, the content of a
// definition file.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::types {

class SecretString {
 public:
  static constexpr const char* kQualifiedName = "types.SecretString";

  SecretString() = default;
  explicit SecretString(std::string value) : value_(std::move(value)) {}

  Status Set(std::string_view text) {
    value_ = std::string(text);
    return Status::Ok();
  }
  const std::string& Value() const { return value_; }
  // Hands the text over, leaving the secret empty.
  std::string Take() { return std::exchange(value_, std::string()); }
  bool IsNullOrEmpty() const { return value_.empty(); }
  // The help text shows the mask only when there is something to hide.
  std::string String() const { return value_.empty() ? "" : "[SECRET]"; }
  std::string GoString() const { return String(); }
  std::string Type() const { return "string"; }

  // Every formatted print (log lines, messages, Value text) shows the mask,
  // even for an empty secret.
  std::string FormatText() const { return "[SECRET]"; }
  fmtx::NodePtr Describe() const { return fmtx::MakeText(FormatText()); }

 private:
  std::string value_;
};

// A null secret counts as empty.
inline bool IsNullOrEmpty(const SecretString* secret) { return secret == nullptr || secret->IsNullOrEmpty(); }

}  // namespace ml::types
