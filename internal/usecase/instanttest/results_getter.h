// `test get-results`: fetch the result records of one run on one node.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/instanttest/get_results_flags.h"
#include "internal/service/instanttest/service.h"
#include "internal/usecase/instanttest/waiter.h"

namespace ml::usecase::instanttest {

class InstantTestResultsGetter {
 public:
  virtual ~InstantTestResultsGetter() = default;
  virtual Result<std::string> ExecuteGetResults(const Context& ctx,
                                                flags::instanttest::TestGetResultsFlags options) = 0;
};

// Without a waiter, `--wait` fails: the getter cannot wait.
std::shared_ptr<InstantTestResultsGetter> NewInstantTestResultsGetter(
    std::shared_ptr<service::instanttest::InstantTestService> service,
    std::shared_ptr<InstantTestWaiter> waiter = nullptr);

}  // namespace ml::usecase::instanttest
