#include "internal/usecase/instanttest/runner.h"

#include <utility>

#include "internal/context/request_timeout.h"
#include "internal/flags/instanttest/wait_options.h"
#include "internal/log/logger.h"
#include "internal/types/input_errors.h"

namespace ml::usecase::instanttest {
namespace {

using builder::instanttest::FullInstantTestRequest;
using builder::instanttest::InstantTestRequest;
using builder::instanttest::ScheduledInstantTestRequest;

// The nodes a request asks to run on, for a run whose answer lists none.
template <class Body>
std::vector<AskedNode> askedNodes(const Body& body) {
  std::vector<AskedNode> nodes;
  if (!body.NodesIds) return nodes;
  for (const auto& node : *body.NodesIds) {
    if (!node.Id) continue;
    AskedNode asked{*node.Id, std::nullopt};
    if (const std::string* name = node.Name.Get()) asked.name = *name;
    nodes.push_back(std::move(asked));
  }
  return nodes;
}

// A test run from its definition is named by its type and what it tests.
RunWaitOptions withSubject(RunWaitOptions options, const FullInstantTestRequest& body) {
  if (body.InstantTestType && body.InstantTestType->Name) options.subject.test_type = *body.InstantTestType->Name;
  if (const std::string* url = body.Url.Get(); url != nullptr && !url->empty()) {
    options.subject.test_name = *url;
  } else if (const std::string* script = body.ScriptFileName.Get(); script != nullptr) {
    options.subject.test_name = *script;
  }
  return options;
}

RunWaitOptions waitOptions(const flags::instanttest::TestRunFlags& options) {
  RunWaitOptions wait;
  wait.timeout = flags::instanttest::WaitTimeoutOrDefault(options.WaitTimeout);
  wait.poll_interval = flags::instanttest::PollIntervalOrDefault(options.PollInterval);
  wait.fail_fast = flags::instanttest::WaitRequested(options.FailFast);
  wait.junit_path = options.JUnit;
  return wait;
}

// What the JUnit report says while the run request is on its way: should the
// process end before its answer (a signal, a kill), no earlier report is
// left behind to be published as this run's. A wait writes its own at the end.
Error NotAnsweredYet() { return Error::New("the program ended before the run's answer came"); }
Error NotStarted(const Error& why) { return Error::New("the run did not start: " + why.Message()); }

class instantTestRunnerImpl : public InstantTestRunner {
 public:
  instantTestRunnerImpl(std::shared_ptr<service::instanttest::InstantTestService> service,
                        std::shared_ptr<builder::instanttest::InstantTestRequestBuilder> builder,
                        std::shared_ptr<enrichment::instanttest::InstantTestRequestEnricher> enricher,
                        std::shared_ptr<defaults::RequestDefaulter> defaulter,
                        std::shared_ptr<InstantTestWaiter> waiter, std::shared_ptr<timex::Clock> clock)
      : service_(std::move(service)),
        builder_(std::move(builder)),
        enricher_(std::move(enricher)),
        defaulter_(std::move(defaulter)),
        waiter_(std::move(waiter)),
        clock_(std::move(clock)) {}

  Result<std::string> ExecuteRun(const Context& ctx, flags::instanttest::TestRunFlags options) override {
    log::Trace("Executing instant test run");
    ML_ASSIGN_OR_RETURN(std::shared_ptr<InstantTestRequest> request, builder_->FromFlags(options));

    const auto testID = request->GetTestID();
    const bool hasFileContent = request->GetFromFileContent().IsSet();
    const bool hasTestType = request->GetTestType().IsSet();
    const bool wait = flags::instanttest::WaitRequested(options.Wait);
    const RunWaitOptions waiting = waitOptions(options);
    if (wait) {
      if (!waiter_) return Error::New("waiting for results is not available here");
      ML_TRY(waiter_->CheckRunWait(waiting));
    }

    // Under a wait, starting the run counts against it too.
    const Context starting = wait ? WithRequestTimeout(ctx, waiting.timeout) : ctx;
    if (testID.IsSet() && testID.Get() != 0) {
      log::Trace("Running instant test from existing scheduled test ID: %d", testID.Get());
      ML_ASSIGN_OR_RETURN(ScheduledInstantTestRequest body, prepareScheduledRequest(ctx, *request));
      if (!wait) return service_->RunFromScheduledTest(ctx, testID.Get(), std::move(body));
      const std::vector<AskedNode> asked = askedNodes(body);
      RunWaitOptions scheduled = waiting;
      scheduled.subject.test_id = testID.Get();
      return startAndWait(ctx, asked, std::move(scheduled),
                          [&] { return service_->StartFromScheduledTest(starting, testID.Get(), std::move(body)); });
    }
    // A test ID of 0 falls through to here: with a file or a test type the
    // definition flow runs (the builder warns that the ID is ignored).
    if (hasFileContent || hasTestType) {
      log::Trace("Running instant test from full definition");
      ML_ASSIGN_OR_RETURN(FullInstantTestRequest body, prepareFullRequest(ctx, *request));
      // The definition is handed on, not copied: it may hold a million nodes.
      if (!wait) return service_->RunFromDefinition(ctx, std::move(body));
      std::vector<AskedNode> asked = askedNodes(body);
      RunWaitOptions subject = withSubject(waiting, body);
      return startAndWait(ctx, asked, std::move(subject),
                          [&] { return service_->StartFromDefinition(starting, std::move(body)); });
    }
    return types::NewInputError(
        nullptr, "invalid configuration, either specify an existing test-id or a full test definition must be provided",
        false);
  }

 private:
  // Starts the run with `start` and waits for it. The wait counts from the
  // run request, and the JUnit report says what is known at each step.
  template <class Start>
  Result<std::string> startAndWait(const Context& ctx, const std::vector<AskedNode>& asked, RunWaitOptions options,
                                   Start&& start) {
    if (clock_) options.began = clock_->Now();
    waiter_->ReportRunNotStarted(ctx, asked, options, NotAnsweredYet());
    Result<api::instanttest::RunResponse> started = start();
    if (!started.ok()) {
      waiter_->ReportRunNotStarted(ctx, asked, options, NotStarted(started.error()));
      return started.error();
    }
    return waiter_->ExecuteWaitForRun(ctx, *started, asked, options);
  }

  // Names are resolved to IDs before defaults are applied, because several
  // defaults depend on the test type's ID.
  Result<ScheduledInstantTestRequest> prepareScheduledRequest(const Context& ctx, InstantTestRequest& request) {
    ML_ASSIGN_OR_RETURN(ScheduledInstantTestRequest body, request.BuildScheduledTestRequest());
    ML_TRY(enricher_->EnrichScheduledRequest(ctx, &body));
    ML_TRY(defaulter_->ApplyDefaults(&body));
    return body;
  }

  Result<FullInstantTestRequest> prepareFullRequest(const Context& ctx, InstantTestRequest& request) {
    ML_ASSIGN_OR_RETURN(FullInstantTestRequest body, request.BuildFullTestRequest());
    ML_TRY(enricher_->EnrichFullRequest(ctx, &body));
    ML_TRY(defaulter_->ApplyDefaults(&body));
    return body;
  }

  std::shared_ptr<service::instanttest::InstantTestService> service_;
  std::shared_ptr<builder::instanttest::InstantTestRequestBuilder> builder_;
  std::shared_ptr<enrichment::instanttest::InstantTestRequestEnricher> enricher_;
  std::shared_ptr<defaults::RequestDefaulter> defaulter_;
  std::shared_ptr<InstantTestWaiter> waiter_;
  std::shared_ptr<timex::Clock> clock_;  // stamps when a waited-for run is asked for
};

}  // namespace

std::shared_ptr<InstantTestRunner> NewInstantTestRunner(
    std::shared_ptr<service::instanttest::InstantTestService> service,
    std::shared_ptr<builder::instanttest::InstantTestRequestBuilder> builder,
    std::shared_ptr<enrichment::instanttest::InstantTestRequestEnricher> enricher,
    std::shared_ptr<defaults::RequestDefaulter> defaulter, std::shared_ptr<InstantTestWaiter> waiter,
    std::shared_ptr<timex::Clock> clock) {
  return std::make_shared<instantTestRunnerImpl>(std::move(service), std::move(builder), std::move(enricher),
                                                 std::move(defaulter), std::move(waiter), std::move(clock));
}

}  // namespace ml::usecase::instanttest
