/*
 * Masks secrets in JSON by parsing the body, replacing values in the tree and writing it out
 * again. The property names to mask come from the caller, and isSensitiveKey decides each match.
 */
#include "internal/redact/redact.h"

#include <algorithm>
#include <cctype>

#include "internal/fmtx/equal_fold.h"

namespace ml::redact {

const std::vector<std::string> kRedactedRequestHeaders = {"Authorization", "Cookie"};
const std::vector<std::string> kSensitiveJSONKeys = {"passphrase", "password"};

namespace {

constexpr const char* kMask = "REDACTED";

}  // namespace

bool isSensitiveKey(std::string_view key, const std::vector<std::string>& sensitive) {
  return std::any_of(sensitive.begin(), sensitive.end(), [&](const std::string& s) { return fmtx::EqualFold(key, s); });
}

// Changes the tree in place. {"user":{"PASSWORD":1}} becomes {"user":{"PASSWORD":"REDACTED"}}; a
// scalar at the top stays, since no key names it.
void redactRecursive(jsonx::Value& value, const std::vector<std::string>& sensitive) {
  if (value.IsObject()) {
    for (auto& [key, member] : value.AsObject()) {
      if (isSensitiveKey(key, sensitive)) {
        // The whole member goes, whatever its type, so an object or array under a sensitive name
        // needs no further descent.
        member = jsonx::Value::String(kMask);
      } else {
        redactRecursive(member, sensitive);
      }
    }
  } else if (value.IsArray()) {
    for (auto& element : value.AsArray()) redactRecursive(element, sensitive);
  }
}

std::string redactJSON(std::string_view body, const std::vector<std::string>& sensitive) {
  if (body.empty()) return std::string(body);
  auto parsed = jsonx::Parse(body);
  if (!parsed.ok()) return std::string(body);
  redactRecursive(*parsed, sensitive);
  std::string out;
  if (!jsonx::Write(*parsed, out).ok()) return std::string(body);
  return out;
}

}  // namespace ml::redact
