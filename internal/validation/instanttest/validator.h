// The last check before an instant test is sent: every problem is collected
// into one InputErrors, and nothing is sent when there is one.
#pragma once

#include <memory>

#include "apiclient/models.h"
#include "internal/errors/error.h"

namespace ml::validation::instanttest {

using FullInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel;
using ScheduledInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest;

class InstantTestValidator {
 public:
  virtual ~InstantTestValidator() = default;
  virtual Status ValidateFullInstantTestPostRequest(const FullInstantTestRequest& request) const = 0;
  virtual Status ValidateScheduledInstantTestPostRequest(const ScheduledInstantTestRequest& request) const = 0;
};

std::shared_ptr<InstantTestValidator> NewInstantTestValidator();

}  // namespace ml::validation::instanttest
