/*
 * Runs an ordered list of default rules over a request passed as a model pointer inside a
 * std::any. ApplyDefaults turns away other types and null pointers with an error before a rule
 * runs, then the mapper tests and applies the rules one by one. The std::any is a copy but the
 * model behind it is not, so the changes reach the caller.
 */
#include "internal/defaults/request_defaulter.h"

#include <cxxabi.h>

#include <cstdlib>

#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"

namespace ml::defaults {
namespace {

std::string TypeName(const std::any& value) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(value.type().name(), nullptr, nullptr, &status);
  // Falls back to the raw type name when demangling fails. The text is copied before the malloc'ed
  // buffer is freed; freeing null does nothing.
  std::string name = (status == 0 && demangled != nullptr) ? demangled : value.type().name();
  std::free(demangled);
  return name;
}

template <class T>
bool HoldsNull(const std::any& request) {
  auto* const* ptr = std::any_cast<T*>(&request);
  return ptr != nullptr && *ptr == nullptr;
}

}  // namespace

void defaultMapper::applyDefaults(std::any& request) const {
  for (const auto& rule : rules_) {
    // Tested just before its own Apply, so a condition sees what earlier rules changed.
    if (!rule.Condition(request)) continue;
    log::Debug("Applying rule: %s", rule.Name);
    rule.Apply(request);
  }
}

Status requestDefaulterImpl::ApplyDefaults(std::any request) const {
  const char* kind = nullptr;
  if (std::any_cast<ScheduledTestPostRequest*>(&request) != nullptr) {
    kind = "ScheduledTestPostRequest";
  } else if (std::any_cast<FullInstantTestPostRequest*>(&request) != nullptr) {
    kind = "FullInstantTestPostRequest";
  } else if (std::any_cast<ScheduledInstantTestPostRequest*>(&request) != nullptr) {
    kind = "ScheduledInstantTestPostRequest";
  } else {
    return Error::New(fmtx::Sprintf("unsupported request type for defaulting: %s", TypeName(request)));
  }
  if (HoldsNull<ScheduledTestPostRequest>(request) || HoldsNull<FullInstantTestPostRequest>(request) ||
      HoldsNull<ScheduledInstantTestPostRequest>(request)) {
    return Error::New("request cannot be nil for defaulting");
  }
  log::Debug("Applying default values to %s", kind);
  mapper_.applyDefaults(request);
  return Status::Ok();
}

std::shared_ptr<RequestDefaulter> NewRequestDefaulter(std::vector<DefaultRule> rules) {
  return std::make_shared<requestDefaulterImpl>(defaultMapper(std::move(rules)));
}

std::shared_ptr<RequestDefaulter> NewRequestDefaulter(std::shared_ptr<timex::Clock> clock) {
  return NewRequestDefaulter(StandardDefaultRules(std::move(clock)));
}

}  // namespace ml::defaults
