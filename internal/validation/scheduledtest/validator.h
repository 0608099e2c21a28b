// The last check of a scheduled test definition before it is sent.
#pragma once

#include <memory>

#include "apiclient/models.h"
#include "internal/errors/error.h"

namespace ml::validation::scheduledtest {

using ScheduledTestRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel;

class TestValidator {
 public:
  virtual ~TestValidator() = default;
  // Every problem is reported, together, as one InputErrors without usage.
  virtual Status ValidateScheduledTestPostRequest(const ScheduledTestRequest& request) const = 0;
};

class testValidatorImpl : public TestValidator {
 public:
  Status ValidateScheduledTestPostRequest(const ScheduledTestRequest& request) const override;
};

std::shared_ptr<TestValidator> NewTestValidator();

}  // namespace ml::validation::scheduledtest
