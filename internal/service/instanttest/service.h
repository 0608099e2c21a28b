// Checks an instant-test call, sends it through the adapter and turns the
// answer into the command's output text.
#pragma once

#include <memory>
#include <string>

#include "internal/api/instanttest/client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/output/output_processor.h"
#include "internal/types/get_test_result_setting.h"
#include "internal/types/int.h"
#include "internal/validation/instanttest/validator.h"

namespace ml::service::instanttest {

using api::instanttest::FullInstantTestRequest;
using api::instanttest::RunResponse;
using api::instanttest::ScheduledInstantTestRequest;

class InstantTestService {
 public:
  virtual ~InstantTestService() = default;
  virtual Result<std::string> RunFromScheduledTest(const Context& ctx, types::Int test_id,
                                                   ScheduledInstantTestRequest request) = 0;
  virtual Result<std::string> RunFromDefinition(const Context& ctx, FullInstantTestRequest definition) = 0;
  virtual Result<std::string> GetInstantTestResults(const Context& ctx, const types::GetTestResultSetting& setting) = 0;
  // The same runs as above, with the same checks, calls, log lines and errors,
  // returning the started run's answer instead of printing it: for code that
  // goes on to wait for its results.
  virtual Result<RunResponse> StartFromScheduledTest(const Context& ctx, types::Int test_id,
                                                     ScheduledInstantTestRequest request) = 0;
  virtual Result<RunResponse> StartFromDefinition(const Context& ctx, FullInstantTestRequest definition) = 0;
};

// The checks GetInstantTestResults makes of a setting before it sends anything.
Status CheckResultsSetting(const types::GetTestResultSetting& setting);

std::shared_ptr<InstantTestService> NewInstantTestService(
    std::shared_ptr<api::instanttest::InstantTestClient> client,
    std::shared_ptr<validation::instanttest::InstantTestValidator> validator,
    std::shared_ptr<output::OutputProcessor> processor);

}  // namespace ml::service::instanttest
