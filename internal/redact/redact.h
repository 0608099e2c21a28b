// What never reaches a log: credential headers and the values of secret JSON
// properties. The one home of these rules, below the API client, its
// transports and the adapters that log requests and errors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/jsonx/value.h"

namespace ml::redact {

// Request headers that never reach the log.
extern const std::vector<std::string> kRedactedRequestHeaders;
// Property names whose values are secrets, logged as "REDACTED" (JSON) or
// "[SECRET]" (request records).
extern const std::vector<std::string> kSensitiveJSONKeys;

// The body with sensitive values masked, re-serialised compactly with sorted
// keys; bodies that are empty or not JSON come back unchanged.
std::string redactJSON(std::string_view body, const std::vector<std::string>& sensitive);
void redactRecursive(jsonx::Value& value, const std::vector<std::string>& sensitive);
// Whole-name match without regard to case: "PASSWORD" is sensitive, "passwordIds" is not.
bool isSensitiveKey(std::string_view key, const std::vector<std::string>& sensitive);

}  // namespace ml::redact
