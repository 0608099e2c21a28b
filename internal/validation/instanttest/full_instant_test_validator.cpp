/*
 * Runs the checks of a full instant-test definition as chained steps that add to one error list.
 * The rules themselves are shared with other request kinds; these methods unpack the request's
 * optional fields and pass them on, with a callback that collects messages. A failed check does
 * not break the chain, so Errors() is complete once the wanted checks have run.
 */
#include "internal/validation/instanttest/full_instant_test_validator.h"

#include <optional>
#include <utility>

#include "internal/validation/node_validator.h"
#include "internal/validation/type_checks.h"

namespace ml::validation::instanttest {
namespace {

// An identity object without an ID counts as unknown, like a missing one.
template <class Record>
int idOrUnknown(const apiclient::Box<Record>& record) {
  if (!record || !record->Id) return -1;
  return static_cast<int>(*record->Id);
}

}  // namespace

FullInstantTestValidator& FullInstantTestValidator::RequireNodes() {
  nodeValidator<FullInstantTestRequest> nodes(request_);
  nodes.RequireNodes();
  // Copied because the node validator, which owns these messages, ends with this method.
  errors_.insert(errors_.end(), nodes.Errors().begin(), nodes.Errors().end());
  return *this;
}

FullInstantTestValidator& FullInstantTestValidator::ValidateInstantTestAndMonitorTypes() {
  ValidateTestAndMonitorTypes([this](std::string message) { addError(std::move(message)); },
                              enums::TestType(idOrUnknown(request_.InstantTestType)),
                              enums::MonitorType(idOrUnknown(request_.MonitorType)));
  return *this;
}

FullInstantTestValidator& FullInstantTestValidator::ValidateTransactionRequirements() {
  // The qualifier is required: without it the name would find this method instead of the shared
  // function.
  validation::ValidateTransactionRequirements(
      [this](std::string message) { addError(std::move(message)); },
      enums::TestType(idOrUnknown(request_.InstantTestType)),
      [this]() -> std::pair<std::string, bool> {
        const std::string* data = request_.RequestPostData.Get();
        return data ? std::make_pair(*data, true) : std::make_pair(std::string(), false);
      },
      [this]() { return enums::TransactionScriptType(idOrUnknown(request_.TransactionScriptTypeId)); });
  return *this;
}

FullInstantTestValidator& FullInstantTestValidator::ValidateApplicationMonitorType() {
  // Only the presence of an ID is checked, not its value, and this holds whatever the test type
  // is.
  if (!request_.MonitorVersionType || !request_.MonitorVersionType->Id) {
    addError("monitor version type is required for all test types");
  }
  return *this;
}

}  // namespace ml::validation::instanttest
