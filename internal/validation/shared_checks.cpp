/*
 * Holds the rules that tie a test type to its monitor type, script type and request data. Two
 * tables say which combinations fit, and small predicates say which IDs are known at all. The two
 * public checks pass each problem to the caller's callback and carry on, so one run can report
 * several. ValidateTransactionRequirements stays silent on an unsupported test type, so callers
 * also need ValidateTestAndMonitorTypes.
 */
#include "internal/validation/shared_checks.h"

#include <algorithm>

#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"

namespace ml::validation {
namespace {

using Test = enums::TestType;
using Monitor = enums::MonitorType;
using Script = enums::TransactionScriptType;

bool IsSupportedTestType(int id) { return id == Test::kAPI || id == Test::kPlaywright; }
bool IsSupportedMonitorType(int id) { return id == Monitor::kChrome || id == Monitor::kAPI; }
bool IsKnownScriptType(int id) { return id == Script::kJavascript || id == Script::kPlaywright; }

bool Contains(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

void ValidateTestMonitorCompatibility(const AddErrorFunc& add_error, enums::TestType test_type,
                                      enums::MonitorType monitor_type) {
  const auto& table = AllowedMonitorTypes();
  auto allowed = table.find(test_type.Get());
  // IsSupportedTestType and the table list the same two test types. A type added to the predicate
  // alone would end up here, so change both together.
  if (allowed == table.end()) {
    add_error(fmtx::Sprintf("unsupported test type ID: %s", test_type.String()));
    return;
  }
  if (!Contains(allowed->second, monitor_type.Get())) {
    add_error(fmtx::Sprintf("monitor type %s is not compatible with test type %s", monitor_type.String(),
                            test_type.String()));
  }
}

void ValidateTransactionScriptType(const AddErrorFunc& add_error, enums::TestType test_type,
                                   enums::TransactionScriptType script_type) {
  const auto& table = AllowedTransactionScriptTypes();
  auto allowed = table.find(test_type.Get());
  const int id = script_type.Get();
  // A known script type is judged by the table alone: Playwright on an API test is reported as
  // incompatible. The return keeps the messages for unknown types from being added to it.
  if (IsKnownScriptType(id)) {
    if (allowed == table.end() || !Contains(allowed->second, id)) {
      add_error(fmtx::Sprintf("transaction script type %s is not compatible with test type %s", script_type.String(),
                              test_type.String()));
    }
    return;
  }
  log::Debug("Transaction script type is unknown: %v", script_type.String());
  // Selenium and Puppeteer are recognized only to give a more exact message. Any other ID, such as
  // the -1 of a missing script type, is reported as a missing valid type.
  switch (id) {
    case Script::kSelenium:
      add_error("transaction script type 'Selenium' is not supported; please use 'Javascript' instead");
      break;
    case Script::kPuppeteer:
      add_error("transaction script type 'Puppeteer' is not supported");
      break;
    default:
      add_error(fmtx::Sprintf("a valid transaction script type is required for test type %s", test_type.String()));
  }
}

}  // namespace

const std::map<int, std::vector<int>>& AllowedMonitorTypes() {
  // Built on the first call and kept for the rest of the program, so the returned reference and
  // iterators into it stay valid.
  static const std::map<int, std::vector<int>> table = {
      {Test::kAPI, {Monitor::kAPI}},
      {Test::kPlaywright, {Monitor::kChrome}},
  };
  return table;
}

const std::map<int, std::vector<int>>& AllowedTransactionScriptTypes() {
  static const std::map<int, std::vector<int>> table = {
      {Test::kAPI, {Script::kJavascript}},
      {Test::kPlaywright, {Script::kPlaywright}},
  };
  return table;
}

void ValidateTestAndMonitorTypes(const AddErrorFunc& add_error, enums::TestType test_type,
                                 enums::MonitorType monitor_type) {
  const bool test_known = IsSupportedTestType(test_type.Get());
  const bool monitor_known = IsSupportedMonitorType(monitor_type.Get());
  // Both types are checked separately, so two missing ones give two messages.
  if (!test_known) {
    add_error(fmtx::Sprintf("test type is required: %s", enums::TestTypeUnknownError().Message()));
  }
  if (!monitor_known) {
    add_error(fmtx::Sprintf("monitor type is required: %s", enums::MonitorTypeUnknownError().Message()));
  }
  // The pair is compared only when both are known; otherwise a missing monitor type would also be
  // reported as incompatible.
  if (test_known && monitor_known) ValidateTestMonitorCompatibility(add_error, test_type, monitor_type);
}

void ValidateTransactionRequirements(const AddErrorFunc& add_error, enums::TestType test_type,
                                     const RequestDataFunc& request_data, const ScriptTypeFunc& script_type) {
  // A script can't be judged without a supported test type. Returning here leaves a missing test
  // type with its one message from ValidateTestAndMonitorTypes, and neither callback is called.
  if (!IsSupportedTestType(test_type.Get())) return;
  ValidateTransactionScriptType(add_error, test_type, script_type());
  auto [data, present] = request_data();
  // Data that is present but empty is refused like absent data. This check runs whatever the
  // script type check found, so both problems can appear, script type first.
  if (!present || data.empty()) {
    add_error(fmtx::Sprintf("request data is required for %s test type", test_type.String()));
  }
}

}  // namespace ml::validation
