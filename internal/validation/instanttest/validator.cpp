/*
 * Checks both kinds of instant-test request and turns the problems found into one status. A full
 * request runs through a chain of checks that append to one list; a scheduled one needs only the
 * node check. The rules on types and scripts are in the shared checks, which get callbacks from
 * here to add a problem or to read the request. Each call builds its own validator, so no problems
 * carry over between requests.
 */
#include "internal/validation/instanttest/validator.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "internal/log/logger.h"
#include "internal/redact/secret_fields.h"
#include "internal/validation/shared_checks.h"

namespace ml::validation::instanttest {
namespace {

// An identity object without an ID counts as unknown, like a missing one.
template <class Record>
int idOrUnknown(const apiclient::Box<Record>& record) {
  // The record is tested before its ID is read. A missing type thus travels on as -1 and is
  // reported by the shared checks with the other problems, rather than failing here.
  if (!record || !record->Id) return -1;
  return static_cast<int>(*record->Id);
}

// Collects every problem of a full instant-test definition; each check
// returns the validator so that checks chain.
class FullInstantTestValidator {
 public:
  explicit FullInstantTestValidator(const FullInstantTestRequest& request) : request_(request) {}

  FullInstantTestValidator& RequireNodes();
  FullInstantTestValidator& ValidateInstantTestAndMonitorTypes();
  FullInstantTestValidator& ValidateTransactionRequirements();
  FullInstantTestValidator& ValidateApplicationMonitorType();

  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  void addError(std::string message) { errors_.push_back(std::move(message)); }

  // Held by reference, so the request must outlive the validator.
  const FullInstantTestRequest& request_;
  std::vector<std::string> errors_;
};

FullInstantTestValidator& FullInstantTestValidator::RequireNodes() {
  // The node check gathers problems in a list of its own, which has to be copied over to be
  // reported with the rest.
  nodeValidator<FullInstantTestRequest> nodes(request_);
  nodes.RequireNodes();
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
  // The namespace is spelled out because the plain name would find this member function, which
  // takes no arguments.
  validation::ValidateTransactionRequirements(
      [this](std::string message) { addError(std::move(message)); },
      enums::TestType(idOrUnknown(request_.InstantTestType)),
      [this]() -> std::pair<std::string, bool> {
        // A null pointer means no script at all. An empty script is passed on as present, and the
        // shared check refuses it as well.
        const std::string* data = request_.RequestPostData.Get();
        return data ? std::make_pair(*data, true) : std::make_pair(std::string(), false);
      },
      [this]() { return enums::TransactionScriptType(idOrUnknown(request_.TransactionScriptTypeId)); });
  return *this;
}

FullInstantTestValidator& FullInstantTestValidator::ValidateApplicationMonitorType() {
  // Looks only for the presence of an ID, not its value, and does so whatever the test type is.
  if (!request_.MonitorVersionType || !request_.MonitorVersionType->Id) {
    addError("monitor version type is required for all test types");
  }
  return *this;
}

class instantTestValidatorImpl : public InstantTestValidator {
 public:
  Status ValidateFullInstantTestPostRequest(const FullInstantTestRequest& request) const override {
    log::Trace("Validating FullInstantTestPostRequest");
    FullInstantTestValidator validator(request);
    // Every check runs even after an earlier one found a problem, and their order is the order of
    // the messages: nodes, types, script and data, monitor version.
    validator.RequireNodes()
        .ValidateInstantTestAndMonitorTypes()
        .ValidateTransactionRequirements()
        .ValidateApplicationMonitorType();
    log::Trace("Validation completed with %d errors", validator.Errors().size());
    return FinishValidation(validator.Errors());
  }

  Status ValidateScheduledInstantTestPostRequest(const ScheduledInstantTestRequest& request) const override {
    // The guard spares building the masked description when tracing is off. The request is masked
    // before it reaches the log.
    if (log::TraceEnabled()) {
      log::Trace("Validating ScheduledInstantTestPostRequest: %+v", redact::DescribeMasked(request));
    }
    nodeValidator<ScheduledInstantTestRequest> validator(request);
    validator.RequireNodes();
    log::Trace("Validation completed with %d errors", validator.Errors().size());
    return FinishValidation(validator.Errors());
  }
};

}  // namespace

std::shared_ptr<InstantTestValidator> NewInstantTestValidator() { return std::make_shared<instantTestValidatorImpl>(); }

}  // namespace ml::validation::instanttest
