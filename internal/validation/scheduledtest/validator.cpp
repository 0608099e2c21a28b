/*
 * Checks a scheduled test's type pair and its script, and returns all problems as one status. The
 * public method builds a short-lived validator for the request, chains the two checks and calls
 * Finish last, since Finish reports only what has been collected by then. The rules themselves are
 * in the shared checks; the code here fetches the values from the request.
 */
#include "internal/validation/scheduledtest/validator.h"

#include <string>
#include <utility>
#include <vector>

#include "internal/validation/shared_checks.h"

namespace ml::validation::scheduledtest {
namespace {

template <class Lookup>
int IdOrUnknown(const Lookup& lookup) {
  return lookup.Id.has_value() ? *lookup.Id : -1;
}

// Collects the problems of one scheduled test definition, check by check.
class scheduledTestValidator {
 public:
  // Both type IDs are read once, here, and a missing one becomes -1 for the checks to report.
  explicit scheduledTestValidator(const ScheduledTestRequest& request)
      : request_(request), test_type_(IdOrUnknown(request.TestType)), monitor_type_(IdOrUnknown(request.Monitor)) {}

  scheduledTestValidator& ValidateTestAndMonitorTypes() {
    validation::ValidateTestAndMonitorTypes(AddError(), test_type_, monitor_type_);
    return *this;
  }

  scheduledTestValidator& ValidateTransactionRequirements() {
    validation::ValidateTransactionRequirements(
        AddError(), test_type_,
        [this]() -> std::pair<std::string, bool> {
          // The data object and the text inside it can each be missing; both cases count as not
          // present.
          if (!request_.TestRequestData.has_value()) return {"", false};
          const auto* data = request_.TestRequestData->RequestData.Get();
          if (data == nullptr) return {"", false};
          return {*data, true};
        },
        [this] {
          // Each level is tested before it is read. A missing script type becomes -1, the same
          // value as a script type without an ID.
          if (!request_.TestRequestData.has_value() || !request_.TestRequestData->TransactionScriptType.has_value()) {
            return enums::TransactionScriptType(-1);
          }
          return enums::TransactionScriptType(IdOrUnknown(*request_.TestRequestData->TransactionScriptType));
        });
    return *this;
  }

  Status Finish() const { return FinishValidation(errors_); }

 private:
  // The returned function holds this validator's address, so it must not be kept beyond the
  // validator's life. The shared checks use it only during their call.
  AddErrorFunc AddError() {
    return [this](std::string message) { errors_.push_back(std::move(message)); };
  }

  const ScheduledTestRequest& request_;
  enums::TestType test_type_;
  enums::MonitorType monitor_type_;
  std::vector<std::string> errors_;
};

}  // namespace

Status testValidatorImpl::ValidateScheduledTestPostRequest(const ScheduledTestRequest& request) const {
  scheduledTestValidator validator(request);
  validator.ValidateTestAndMonitorTypes().ValidateTransactionRequirements();
  return validator.Finish();
}

std::shared_ptr<TestValidator> NewTestValidator() { return std::make_shared<testValidatorImpl>(); }

}  // namespace ml::validation::scheduledtest
