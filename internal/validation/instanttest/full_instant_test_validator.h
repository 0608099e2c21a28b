// Collects every problem of a full instant-test definition; each check
// returns the validator so that checks chain.
#pragma once

#include <string>
#include <vector>

#include "internal/validation/instanttest/instant_test_validator.h"

namespace ml::validation::instanttest {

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

  const FullInstantTestRequest& request_;
  std::vector<std::string> errors_;
};

}  // namespace ml::validation::instanttest
