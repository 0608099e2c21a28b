/*
 * Checks two kinds of instant-test request and turns the problems found into one status. A full
 * definition passes through the chain of FullInstantTestValidator, while a scheduled request gets
 * only the node check. Both end in FinishValidation, which returns Ok for an empty list.
 */
#include "internal/validation/instanttest/instant_test_validator.h"

#include "internal/log/logger.h"
#include "internal/redact/secret_fields.h"
#include "internal/validation/instanttest/full_instant_test_validator.h"
#include "internal/validation/node_validator.h"

namespace ml::validation::instanttest {
namespace {

class instantTestValidatorImpl : public InstantTestValidator {
 public:
  Status ValidateFullInstantTestPostRequest(const FullInstantTestRequest& request) const override {
    log::Trace("Validating FullInstantTestPostRequest");
    FullInstantTestValidator validator(request);
    // The order of the chain is the order in which the messages are reported.
    validator.RequireNodes()
        .ValidateInstantTestAndMonitorTypes()
        .ValidateTransactionRequirements()
        .ValidateApplicationMonitorType();
    log::Trace("Validation completed with %d errors", validator.Errors().size());
    return FinishValidation(validator.Errors());
  }

  Status ValidateScheduledInstantTestPostRequest(const ScheduledInstantTestRequest& request) const override {
    // The guard avoids building the description when tracing is off, and the request is logged
    // only in its masked form.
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
