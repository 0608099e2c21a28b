// `test run`: choose the flow, prepare the request and run it.
#pragma once

#include <memory>
#include <string>

#include "internal/builder/instanttest/request_builder.h"
#include "internal/context/context.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/instanttest/request_enricher.h"
#include "internal/errors/error.h"
#include "internal/flags/instanttest/run_flags.h"
#include "internal/service/instanttest/service.h"
#include "internal/timex/clock.h"
#include "internal/usecase/instanttest/waiter.h"

namespace ml::usecase::instanttest {

// Runs a test from the given options and returns the text to print. Implementations get the
// options by value, so they may change their copy without touching the caller's.
class InstantTestRunner {
 public:
  virtual ~InstantTestRunner() = default;
  // A non-zero test ID is taken first, even when a file or a test type is given too; without one,
  // either of those selects the full definition, and with none of them the call ends in an input
  // error. Under a wait, the waiter's check of the report path comes before the run is started.
  virtual Result<std::string> ExecuteRun(const Context& ctx, flags::instanttest::TestRunFlags options) = 0;
};

// Without a waiter, `--wait` fails: the runner cannot wait.
std::shared_ptr<InstantTestRunner> NewInstantTestRunner(
    std::shared_ptr<service::instanttest::InstantTestService> service,
    std::shared_ptr<builder::instanttest::InstantTestRequestBuilder> builder,
    std::shared_ptr<enrichment::instanttest::InstantTestRequestEnricher> enricher,
    std::shared_ptr<defaults::RequestDefaulter> defaulter, std::shared_ptr<InstantTestWaiter> waiter = nullptr,
    std::shared_ptr<timex::Clock> clock = nullptr);

}  // namespace ml::usecase::instanttest
