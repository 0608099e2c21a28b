/*
 * Runs a list of condition-and-action rules over a request that a std::any holds as a pointer to
 * one of three models, and fills the gaps in that model in place.
 * requestDefaulterImpl::ApplyDefaults first refuses foreign types and null pointers, then hands
 * the request to defaultMapper, which walks the rules in order. Each standard rule finds out the
 * request kind through As and does nothing for a kind it does not handle. None of the standard
 * rules handles ScheduledInstantTestPostRequest, so that kind passes through them unchanged.
 */
#include "internal/defaults/request_defaulter.h"

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "internal/enums/backend_conversions.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/status_type.h"
#include "internal/enums/test_type.h"
#include "internal/enums/transaction_script_type.h"
#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"
#include "internal/timex/time.h"

namespace ml::defaults {
namespace {

// The demangler allocates its result with malloc, so it is released with free, after the text has
// been copied into `name`. When demangling fails the raw type name is used and free gets a null
// pointer, which it ignores.
std::string TypeName(const std::any& value) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(value.type().name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? demangled : value.type().name();
  std::free(demangled);
  return name;
}

// True only when the std::any holds exactly a T* and that pointer is null. For another held type
// any_cast itself gives null and the answer is false, so ApplyDefaults can ask about all three
// kinds in turn.
template <class T>
bool HoldsNull(const std::any& request) {
  auto* const* ptr = std::any_cast<T*>(&request);
  return ptr != nullptr && *ptr == nullptr;
}

// The standard rules. Identity objects carry the service's ID and the CLI
// enumerations' display name.

// An identity object of a value no CLI enumeration holds.
template <class Lookup>
Lookup MakeLookup(int32_t id, const char* name) {
  Lookup lookup;
  lookup.Id = id;
  lookup.Name = std::string(name);
  return lookup;
}

// The held pointer, or null when the std::any holds another type. The const of the std::any covers
// the pointer and not the model behind it, so a Condition also gets a request it could change and
// has to refrain from doing so.
template <class T>
T* As(const std::any& request) {
  auto* const* ptr = std::any_cast<T*>(&request);
  return ptr != nullptr ? *ptr : nullptr;
}

// Only the ID counts: an empty box and a lookup with just a name both answer true, while an ID of
// 0 answers false.
template <class Lookup>
bool HasNoId(const apiclient::Box<Lookup>& lookup) {
  return !lookup.has_value() || !lookup->Id.has_value();
}

// The monitor and script type that a test type gets when the request has none;
// identity objects carry the enumeration's ID and name.
struct TypeDefaults {
  enums::TestType test_type;
  enums::MonitorType monitor;
  enums::TransactionScriptType script;
  // Both lines are handed to log::Debug as its format, so they must hold no stray percent sign.
  const char* script_debug_line;
  const char* not_met_line;
};

const TypeDefaults kAPIDefaults{
    enums::TestType::kAPI, enums::MonitorType::kAPI, enums::TransactionScriptType::kJavascript,
    "Applying default TransactionScriptType for API test", "API test default rule condition not met"};
const TypeDefaults kPlaywrightDefaults{
    enums::TestType::kPlaywright, enums::MonitorType::kChrome, enums::TransactionScriptType::kPlaywright,
    "Applying default TransactionScriptType for Playwright test", "Playwright test default rule condition not met"};

// Matches by the ID of the test type, so a type without an ID never matches. The not-met line is
// logged only for a request that is neither of the two kinds, not when the test type differs.
bool TypeDefaultsCondition(const TypeDefaults& d, const std::any& request) {
  if (auto* test = As<ScheduledTestPostRequest>(request)) {
    return test->TestType.Id.has_value() && *test->TestType.Id == d.test_type.Get();
  }
  if (auto* instant = As<FullInstantTestPostRequest>(request)) {
    return instant->InstantTestType.has_value() && instant->InstantTestType->Id.has_value() &&
           *instant->InstantTestType->Id == d.test_type.Get();
  }
  log::Debug(d.not_met_line);
  return false;
}

// The condition has looked at the test type alone, so each field is checked again here and a value
// that is already there is kept.
void ApplyTypeDefaults(const TypeDefaults& d, std::any& request) {
  using Monitor = apiclient::MarrowlakeTarnwickEnumsTestDisplayMonitorType;
  using ScriptType = apiclient::MarrowlakeTarnwickEnumsTestApiTransactionScriptType;
  if (auto* test = As<ScheduledTestPostRequest>(request)) {
    // Either an ID or a name is enough to keep the monitor of the request.
    if (!test->Monitor.Id.has_value() && !test->Monitor.Name.has_value()) {
      test->Monitor = enums::IdentityRecord<Monitor>(d.monitor);
    }
    // Works on a copy, or on an empty block when the request has none. It is stored back only if
    // the script type was filled in, so a block that already has a script type ID stays untouched.
    auto data =
        test->TestRequestData.value_or(apiclient::MarrowlakeTarnwickRESTCommonResponseV20TestTestRequestDataAPIModel{});
    if (HasNoId(data.TransactionScriptType)) {
      data.TransactionScriptType = enums::IdentityRecord<ScriptType>(d.script);
      log::Debug(d.script_debug_line);
      test->TestRequestData = std::move(data);
    }
    return;
  }
  if (auto* instant = As<FullInstantTestPostRequest>(request)) {
    if (HasNoId(instant->MonitorType)) instant->MonitorType = enums::IdentityRecord<Monitor>(d.monitor);
    if (HasNoId(instant->TransactionScriptTypeId)) {
      instant->TransactionScriptTypeId = enums::IdentityRecord<ScriptType>(d.script);
      log::Debug(d.script_debug_line);
    }
  }
}

// A missing ID and an ID of 0 both answer false, so the alert rule no longer applies to a request
// it has already reset.
bool NonZero(const std::optional<int32_t>& id) { return id.has_value() && *id != 0; }

// The rule shares ownership of the clock and reads it when it is applied, not when it is built, so
// a defaulter used for several requests gives each its own time.
DefaultRule StartTimeRule(std::shared_ptr<timex::Clock> clock) {
  return {"Test StartTime Default Rule",
          [](const std::any& request) {
            if (auto* test = As<ScheduledTestPostRequest>(request)) return test->StartTime.empty();
            log::Debug("Test start time default rule condition not met");
            return false;
          },
          [clock = std::move(clock)](std::any& request) {
            if (auto* test = As<ScheduledTestPostRequest>(request)) {
              log::Debug("Applying default start time: now");
              test->StartTime = timex::Now(*clock).String();
            }
          }};
}

// Decides on the ID alone and replaces the whole status record, so that ID and name come from the
// same enumeration value.
DefaultRule StatusRule() {
  return {"Test Status Default Rule",
          [](const std::any& request) {
            if (auto* test = As<ScheduledTestPostRequest>(request)) return !test->Status.Id.has_value();
            log::Debug("Test status default rule condition not met");
            return false;
          },
          [](std::any& request) {
            if (auto* test = As<ScheduledTestPostRequest>(request)) {
              test->Status = enums::IdentityRecord<apiclient::MarrowlakeTarnwickEnumsDomainStatus>(
                  enums::StatusType(enums::StatusType::kActive));
              log::Debug("Applying default test status: Active");
            }
          }};
}

DefaultRule StableMonitorVersionRule() {
  // The condition tests only the request kind; whether a version is already set is checked in
  // Apply. The mapper therefore logs this rule for a full instant request even when nothing is
  // changed.
  return {"Stable monitor version type rule",
          [](const std::any& request) { return As<FullInstantTestPostRequest>(request) != nullptr; },
          [](std::any& request) {
            if (auto* instant = As<FullInstantTestPostRequest>(request)) {
              if (!instant->MonitorVersionType.has_value()) {
                instant->MonitorVersionType =
                    MakeLookup<apiclient::MarrowlakeTarnwickEnumsApplicationVersionType>(1, "Stable");
              }
            }
          }};
}

// Both functions keep a reference to `d` and outlive this call, so `d` must live as long as the
// rule. The namespace-level constants do; a temporary would leave the reference dangling.
DefaultRule TypeDefaultsRule(const char* name, const TypeDefaults& d) {
  return {name, [&d](const std::any& request) { return TypeDefaultsCondition(d, request); },
          [&d](std::any& request) { ApplyTypeDefaults(d, request); }};
}

// Copied definitions carry the IDs of another test's alert group; the service
// must create new ones.
DefaultRule AlertSettingsIDsRule() {
  return {"Alert Settings Default IDs Rule",
          [](const std::any& request) {
            auto* test = As<ScheduledTestPostRequest>(request);
            if (test == nullptr || !test->AlertGroup.has_value()) return false;
            const auto& group = *test->AlertGroup;
            // A group without items is left as it is, even when it carries an ID of its own.
            if (!group.AlertGroupItems.has_value() || group.AlertGroupItems->empty()) return false;
            const int32_t* group_id = group.Id.Get();
            if (group_id != nullptr && *group_id != 0) return true;
            // One non-zero ID anywhere is enough: a group with ID 0 whose second item has ID 12
            // still needs the reset.
            for (const auto& item : *group.AlertGroupItems) {
              if (NonZero(item.Id) || NonZero(item.AlertGroupId)) return true;
            }
            return false;
          },
          [](std::any& request) {
            auto* test = As<ScheduledTestPostRequest>(request);
            if (test == nullptr || !test->AlertGroup.has_value()) return;
            auto group = *test->AlertGroup;
            // Set even when the group had no ID, since an item's ID alone can lead here. A group
            // without an ID and an item with AlertGroupId 12 end up with 0 in both places.
            group.Id.Set(0);
            if (group.AlertGroupItems.has_value()) {
              for (auto& item : *group.AlertGroupItems) {
                // Only non-zero IDs are rewritten; an ID that is missing stays missing.
                if (NonZero(item.Id)) item.Id = 0;
                if (NonZero(item.AlertGroupId)) item.AlertGroupId = 0;
              }
            }
            test->AlertGroup = std::move(group);
          }};
}

}  // namespace

// Each condition is asked just before its own action, so it sees what earlier rules wrote. Both
// functions of a rule must be set, because calling an empty std::function throws.
void defaultMapper::applyDefaults(std::any& request) const {
  for (const auto& rule : rules_) {
    if (!rule.Condition(request)) continue;
    log::Debug("Applying rule: %s", rule.Name);
    rule.Apply(request);
  }
}

// The std::any is passed by value but holds a pointer, so the changes reach the caller's model.
// The casts test only the held type: a null pointer of a known type still gets its `kind` and is
// refused further down.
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
  // Has to come before the rules run: As gives null both for another kind and for a null pointer,
  // so the standard rules would skip a null request and the call would report success.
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

// The two type rules share the monitor and script fields; every other rule reads and writes fields
// of its own. A new rule that depends on a filled-in value has to stand after the rule that fills
// it.
std::vector<DefaultRule> StandardDefaultRules(std::shared_ptr<timex::Clock> clock) {
  return {
      StartTimeRule(std::move(clock)),
      StatusRule(),
      StableMonitorVersionRule(),
      TypeDefaultsRule("API Test Defaults Rule", kAPIDefaults),
      TypeDefaultsRule("Playwright Test Defaults Rule", kPlaywrightDefaults),
      AlertSettingsIDsRule(),
  };
}

}  // namespace ml::defaults
