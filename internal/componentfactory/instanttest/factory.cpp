#include "internal/componentfactory/instanttest/factory.h"

#include <utility>

#include "internal/api/client_provider.h"
#include "internal/api/instanttest/client.h"
#include "internal/api/instanttest/results_poller.h"
#include "internal/api/scheduledtest/client.h"
#include "internal/builder/instanttest/request_builder.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/instanttest/request_enricher.h"
#include "internal/httpx/answer_limits.h"
#include "internal/io/filesystem.h"
#include "internal/log/status_line.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"
#include "internal/service/instanttest/service.h"
#include "internal/signals/stop_signal.h"
#include "internal/timex/clock.h"
#include "internal/usecase/instanttest/result_waiter.h"
#include "internal/usecase/instanttest/wait_progress.h"
#include "internal/usecase/instanttest/waiter.h"
#include "internal/validation/instanttest/validator.h"

namespace ml::componentfactory::instanttest {
namespace {

// Carries the two shared products out of one helper; the build methods move both members into the
// use case, leaving this struct empty.
struct instantTestParts {
  std::shared_ptr<service::instanttest::InstantTestService> service;
  std::shared_ptr<usecase::instanttest::InstantTestWaiter> waiter;
};

// What waiting for results takes: the poller over the same API client, the
// real clock whose sleeps end on Ctrl-C or SIGTERM, random jitter, and
// progress for the terminal or log that standard error is. Nothing here acts
// before a wait begins.
Result<std::shared_ptr<usecase::instanttest::InstantTestWaiter>> buildInstantTestWaiter(
    const Context& ctx, const api::APIClientProvider& provider, std::shared_ptr<output::OutputProcessor> processor) {
  // One listener is shared by the clock and the result waiter, so the interrupt that ends a sleep
  // is the same one the waiter can look at. Separate listeners would break that link.
  std::shared_ptr<signals::InterruptListener> stop = signals::NewInterruptListener();
  usecase::instanttest::ResultWaiterParts parts;
  parts.clock = signals::NewInterruptibleClock(timex::SystemClock(), stop);
  // The poller receives the interruptible clock, so the clock has to be in place before this line.
  ML_ASSIGN_OR_RETURN(parts.poller, api::instanttest::NewInstantTestResultsPoller(ctx, provider, parts.clock));
  parts.jitter = usecase::instanttest::NewRandomJitter();
  parts.stop = stop;
  parts.progress = usecase::instanttest::NewLogWaitProgress(log::StderrIsInteractive());
  // The parts are handed over by move, so each field must be filled before this point and none may
  // be read after it.
  return usecase::instanttest::NewInstantTestWaiter(usecase::instanttest::NewResultWaiter(std::move(parts)),
                                                    std::move(processor));
}

// Output processor, adapter, validator, service and waiter: the part both use cases share.
Result<instantTestParts> buildInstantTestService(const Context& ctx, const api::APIClientProvider& provider,
                                                 enums::FormatterType format, const std::vector<std::string>& fields) {
  ML_ASSIGN_OR_RETURN(std::shared_ptr<output::OutputProcessor> processor,
                      output::NewOutputProcessor(format, fields, output::ResultStreamFrom(ctx)));
  // A wait that does not pass prints its answer after the error, so the
  // waiter's output is returned as text, never streamed.
  ML_ASSIGN_OR_RETURN(std::shared_ptr<output::OutputProcessor> wait_processor,
                      output::NewOutputProcessor(format, fields));
  ML_ASSIGN_OR_RETURN(std::shared_ptr<api::instanttest::InstantTestClient> client,
                      api::instanttest::NewInstantTestClient(ctx, provider, output::FieldsRead(fields)));
  instantTestParts parts;
  ML_ASSIGN_OR_RETURN(parts.waiter, buildInstantTestWaiter(ctx, provider, std::move(wait_processor)));
  parts.service = service::instanttest::NewInstantTestService(
      std::move(client), validation::instanttest::NewInstantTestValidator(), std::move(processor));
  return parts;
}

}  // namespace

// The provider is created once here and reused by each later build call on this object.
InstantTestComponentBuilder::InstantTestComponentBuilder() : provider_(api::NewAPIClientProvider()) {}

Result<std::shared_ptr<usecase::instanttest::InstantTestRunner>> InstantTestComponentBuilder::BuildInstantTestRunner(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) const {
  ML_ASSIGN_OR_RETURN(instantTestParts parts, buildInstantTestService(ctx, *provider_, format, fields));
  // Definition files are held to the same ceiling as answers.
  auto builder = builder::instanttest::NewInstantTestRequestBuilder(
      std::make_shared<io::OSFilesystem>(httpx::AnswerLimitsFrom(ctx).max_response_size));
  // The scheduled-test adapter is used only to look up enumeration values.
  ML_ASSIGN_OR_RETURN(std::shared_ptr<api::scheduledtest::TestClient> testClient,
                      api::scheduledtest::NewTestClient(ctx, *provider_));
  auto enricher = enrichment::instanttest::NewInstantTestRequestEnricher(std::move(testClient));
  auto defaulter = defaults::NewRequestDefaulter(timex::SystemClock());
  // The wait's timeout counts from the run request, on the waiter's clock.
  return usecase::instanttest::NewInstantTestRunner(std::move(parts.service), std::move(builder), std::move(enricher),
                                                    std::move(defaulter), std::move(parts.waiter),
                                                    timex::SystemClock());
}

Result<std::shared_ptr<usecase::instanttest::InstantTestResultsGetter>>
InstantTestComponentBuilder::BuildInstantTestResultsGetter(const Context& ctx, enums::FormatterType format,
                                                           const std::vector<std::string>& fields) const {
  // Fetching results composes no request, so the shared parts are enough and there is no builder,
  // enricher or defaulter.
  ML_ASSIGN_OR_RETURN(instantTestParts parts, buildInstantTestService(ctx, *provider_, format, fields));
  return usecase::instanttest::NewInstantTestResultsGetter(std::move(parts.service), std::move(parts.waiter));
}

Result<std::shared_ptr<usecase::instanttest::InstantTestRunner>> NewInstantTestRunner(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) {
  // The builder is a temporary that is gone when this statement ends, so the returned use case
  // must not refer back to it.
  return InstantTestComponentBuilder{}.BuildInstantTestRunner(ctx, format, fields);
}

Result<std::shared_ptr<usecase::instanttest::InstantTestResultsGetter>> NewInstantTestResultsGetter(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) {
  // Uses its own temporary builder, so a runner and a results getter made through these functions
  // do not share a client provider.
  return InstantTestComponentBuilder{}.BuildInstantTestResultsGetter(ctx, format, fields);
}

}  // namespace ml::componentfactory::instanttest
