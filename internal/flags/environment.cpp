/*
 * Answers lookups from a process-wide map of held values before asking the environment, so a
 * variable stays readable after HoldVariable has removed it.
 */
#include "internal/flags/environment.h"

#include <cstdlib>
#include <map>

namespace ml::flags {

namespace {

std::map<std::string, std::string>& Held() {
  static std::map<std::string, std::string> held;
  return held;
}

}  // namespace

std::optional<std::string> HoldVariable(const std::string& name) {
  // A repeated call finds the value already held and returns it, even though the environment no
  // longer has it.
  if (auto it = Held().find(name); it != Held().end()) return it->second;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied before unsetenv, because getenv returns a pointer into the environment itself.
  std::string kept = value;
  ::unsetenv(name.c_str());
  Held()[name] = kept;
  return kept;
}

std::optional<std::string> LookupVariable(const std::string& name) {
  if (auto it = Held().find(name); it != Held().end()) return it->second;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace ml::flags
