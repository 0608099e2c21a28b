#include "internal/service/instanttest/service.h"

#include <utility>

#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"
#include "internal/types/input_errors.h"

namespace ml::service::instanttest {
namespace {

using api::instanttest::RunResponse;

Error wrap(const char* prefix, const Error& cause) { return fmtx::Wrapf("%s: %w", prefix, cause); }

class instantTestServiceImpl : public InstantTestService {
 public:
  instantTestServiceImpl(std::shared_ptr<api::instanttest::InstantTestClient> client,
                         std::shared_ptr<validation::instanttest::InstantTestValidator> validator,
                         std::shared_ptr<output::OutputProcessor> processor)
      : instantTestClient_(std::move(client)), validator_(std::move(validator)), processor_(std::move(processor)) {}

  Result<std::string> RunFromScheduledTest(const Context& ctx, types::Int test_id,
                                           ScheduledInstantTestRequest request) override {
    ML_ASSIGN_OR_RETURN(std::optional<RunResponse> envelope, sendScheduled(ctx, test_id, std::move(request)));
    return formatRunResponse(envelope);
  }

  Result<std::string> RunFromDefinition(const Context& ctx, FullInstantTestRequest definition) override {
    ML_ASSIGN_OR_RETURN(std::optional<RunResponse> envelope, sendDefinition(ctx, std::move(definition)));
    return formatRunResponse(envelope);
  }

  Result<RunResponse> StartFromScheduledTest(const Context& ctx, types::Int test_id,
                                             ScheduledInstantTestRequest request) override {
    ML_ASSIGN_OR_RETURN(std::optional<RunResponse> envelope, sendScheduled(ctx, test_id, std::move(request)));
    return startedRun(std::move(envelope));
  }

  Result<RunResponse> StartFromDefinition(const Context& ctx, FullInstantTestRequest definition) override {
    ML_ASSIGN_OR_RETURN(std::optional<RunResponse> envelope, sendDefinition(ctx, std::move(definition)));
    return startedRun(std::move(envelope));
  }

  Result<std::string> GetInstantTestResults(const Context& ctx, const types::GetTestResultSetting& setting) override {
    ML_TRY(CheckResultsSetting(setting));
    auto answer = instantTestClient_->GetInstantTestResults(ctx, setting);
    if (answer.error) return answer.error;
    // A success without a body prints as the JSON null it stands for.
    auto text = output::ProcessAnswer(*processor_, std::move(answer.envelope),
                                      output::WrittenAnswer{std::move(answer.written), std::move(answer.written_whole)},
                                      answer.answer_bytes);
    if (!text.ok()) return wrap("failed to format results response data", text.error());
    return text;
  }

 private:
  Result<std::optional<RunResponse>> sendScheduled(const Context& ctx, types::Int test_id,
                                                   ScheduledInstantTestRequest request) {
    if (test_id == 0) {
      return types::NewInputError(
          nullptr, "to run a scheduled test as an instant test, the testID must be provided and non-zero", false);
    }
    ML_TRY(validator_->ValidateScheduledInstantTestPostRequest(request));
    auto answer = instantTestClient_->RunInstantTestFromScheduled(ctx, test_id, std::move(request));
    if (answer.error) return wrap("failed to run instant test from scheduled", answer.error);
    return std::move(answer.envelope);
  }

  Result<std::optional<RunResponse>> sendDefinition(const Context& ctx, FullInstantTestRequest definition) {
    ML_TRY(validator_->ValidateFullInstantTestPostRequest(definition));
    auto answer = instantTestClient_->RunFullInstantTest(ctx, std::move(definition));
    if (answer.error) return wrap("failed to run instant test from definition", answer.error);
    return std::move(answer.envelope);
  }

  // The checks and the log line of formatRunResponse, without the output.
  Result<RunResponse> startedRun(std::optional<RunResponse> envelope) {
    Status started = checkStarted(envelope);
    if (!started.ok()) return wrap("failed to format run response", started.error());
    return std::move(*envelope);
  }

  // The service may accept the call without starting a run; only a completed
  // answer with a run ID counts as success.
  Result<std::string> formatRunResponse(const std::optional<RunResponse>& envelope) {
    auto text = checkAndFormatRun(envelope);
    if (!text.ok()) return wrap("failed to format run response", text.error());
    return text;
  }

  Status checkStarted(const std::optional<RunResponse>& envelope) {
    if (!envelope || !envelope->Completed || !*envelope->Completed) {
      return Error::New("completion status not returned or false");
    }
    if (!envelope->Data || !envelope->Data->Id) return Error::New("no test run ID returned");
    log::Info("Instant test started with Instant Test ID: %d", *envelope->Data->Id);
    return Status::Ok();
  }

  Result<std::string> checkAndFormatRun(const std::optional<RunResponse>& envelope) {
    ML_TRY(checkStarted(envelope));
    auto text = output::ProcessModel(*processor_, *envelope);
    if (!text.ok()) return wrap("failed to format response data", text.error());
    return text;
  }

  std::shared_ptr<api::instanttest::InstantTestClient> instantTestClient_;
  std::shared_ptr<validation::instanttest::InstantTestValidator> validator_;
  std::shared_ptr<output::OutputProcessor> processor_;
};

}  // namespace

Status CheckResultsSetting(const types::GetTestResultSetting& setting) {
  if (!setting.InstantTestID.IsSet() || setting.InstantTestID.Get() == 0) {
    return types::NewInputError(nullptr, "testRunID must be provided and non-zero", false);
  }
  if (!setting.NodeID.IsSet() || setting.NodeID.Get() == 0) {
    return types::NewInputError(nullptr, "nodeID must be provided and non-zero", false);
  }
  return Status::Ok();
}

std::shared_ptr<InstantTestService> NewInstantTestService(
    std::shared_ptr<api::instanttest::InstantTestClient> client,
    std::shared_ptr<validation::instanttest::InstantTestValidator> validator,
    std::shared_ptr<output::OutputProcessor> processor) {
  return std::make_shared<instantTestServiceImpl>(std::move(client), std::move(validator), std::move(processor));
}

}  // namespace ml::service::instanttest
