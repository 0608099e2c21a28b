/*
 * Turns instant-test request records into HTTP calls and decoded results. A starter binds a record
 * to a context and to the service, the caller's setters fill it, and Execute hands it to the
 * matching executor, which builds an OperationCall for ExecuteAndDecode. The results request can
 * also be split into a Send and a later Receive; that pair and the blocking executor both go
 * through ResultsCall, so they make the same checks in the same order. Send and Receive share
 * unsent_ and written_form_, so a key should name one request until its result is received.
 */
#include "apiclient/api_instanttest.h"

#include "apiclient/client.h"
#include "apiclient/decode.h"

namespace ml::apiclient {

// The call is virtual, so the record runs on whichever InstantTestAPI it was bound to. ApiService
// must be set: the starters below do so, while a default-made record holds null.
ApiResult<InstantTestPostResponse> ApiV4InstanttestsPostRequest::Execute() const {
  return ApiService->V4InstanttestsPostExecute(*this);
}
ApiResult<InstantTestPostResponse> ApiV4InstanttestsTestIdPostRequest::Execute() const {
  return ApiService->V4InstanttestsTestIdPostExecute(*this);
}
ApiResult<InstantTestGetResponse> ApiV4InstanttestsInstantTestIdGetRequest::Execute() const {
  return ApiService->V4InstanttestsInstantTestIdGetExecute(*this);
}

ApiV4InstanttestsPostRequest InstantTestAPIService::V4InstanttestsPost(const Context& ctx) {
  return NewOperationRequest<ApiV4InstanttestsPostRequest>(ctx, this);
}

ApiResult<InstantTestPostResponse> InstantTestAPIService::V4InstanttestsPostExecute(
    const ApiV4InstanttestsPostRequest& r) {
  OperationCall call = NewOperationCall("InstantTestAPIService.V4InstanttestsPost", "POST", "/v4/instanttests");
  // Presence is tested, not the value: OnDemand(false) sends onDemand=false, while a record whose
  // setter was never called leaves the key out.
  AddOptionalQuery(call.query, "onDemand", r.onDemand);
  SetOperationBody(call, ModelBody(r.marrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel));
  return ExecuteAndDecode<InstantTestPostResponse>(*client_, r.ctx, call);
}

ApiV4InstanttestsTestIdPostRequest InstantTestAPIService::V4InstanttestsTestIdPost(const Context& ctx, int64_t testId) {
  auto r = NewOperationRequest<ApiV4InstanttestsTestIdPostRequest>(ctx, this);
  r.testId = testId;
  return r;
}

ApiResult<InstantTestPostResponse> InstantTestAPIService::V4InstanttestsTestIdPostExecute(
    const ApiV4InstanttestsTestIdPostRequest& r) {
  OperationCall call =
      NewOperationCall("InstantTestAPIService.V4InstanttestsTestIdPost", "POST", "/v4/instanttests/{testId}");
  // The name must match the placeholder in the path template. The value is passed as unescaped
  // text.
  call.path_params = {{"testId", parameterValueToString(r.testId)}};
  AddOptionalQuery(call.query, "onDemand", r.onDemand);
  SetOperationBody(call, ModelBody(r.marrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest));
  return ExecuteAndDecode<InstantTestPostResponse>(*client_, r.ctx, call);
}

ApiV4InstanttestsInstantTestIdGetRequest InstantTestAPIService::V4InstanttestsInstantTestIdGet(const Context& ctx,
                                                                                               int64_t instantTestId) {
  auto r = NewOperationRequest<ApiV4InstanttestsInstantTestIdGetRequest>(ctx, this);
  r.instantTestId = instantTestId;
  return r;
}

namespace {

constexpr const char* kResultsOperation = "InstantTestAPIService.V4InstanttestsInstantTestIdGet";

// The call of one results request, or the result that ends it before sending.
std::optional<ApiResult<InstantTestGetResponse>> ResultsCall(APIClient& client,
                                                             const ApiV4InstanttestsInstantTestIdGetRequest& r,
                                                             OperationCall& call) {
  // Only the error is filled in here, so a result that ends the request early has neither model
  // nor response. `call` is written on the nullopt path alone.
  ApiResult<InstantTestGetResponse> result;
  // The server is resolved before the required parameter is checked.
  if (auto base = client.GetConfig()->ServerURLWithContext(r.ctx, kResultsOperation); !base.ok()) {
    result.error = NewGenericOpenAPIError("", base.error().Message());
    return result;
  }
  // Tests whether a node was given, not its number, so node 0 passes.
  if (!r.nodeId) {
    result.error = reportError("nodeId is required and must be specified");
    return result;
  }
  call = NewOperationCall(kResultsOperation, "GET", "/v4/instanttests/{instantTestId}");
  call.path_params = {{"instantTestId", parameterValueToString(r.instantTestId)}};
  parameterAddToHeaderOrQuery(call.query, "nodeId", *r.nodeId);
  AddOptionalQuery(call.query, "stepId", r.stepId);
  return std::nullopt;
}

}  // namespace

ApiResult<InstantTestGetResponse> InstantTestAPIService::V4InstanttestsInstantTestIdGetExecute(
    const ApiV4InstanttestsInstantTestIdGetRequest& r) {
  OperationCall call;
  // A value here means the request ended early and `call` is still empty, so nothing may be sent.
  if (auto ended = ResultsCall(*client_, r, call)) return std::move(*ended);
  return ExecuteAndDecode<InstantTestGetResponse>(*client_, r.ctx, call, r.writtenForm);
}

void InstantTestAPIService::V4InstanttestsInstantTestIdGetSend(uint64_t key,
                                                               const ApiV4InstanttestsInstantTestIdGetRequest& r) {
  OperationCall call;
  if (auto ended = ResultsCall(*client_, r, call)) {
    // The caller gets no error from Send itself; it arrives under the same key from the next
    // Receive, like an answer.
    unsent_.emplace_back(key, std::move(*ended));
    return;
  }
  // The raw result that comes back carries no written form, so it is remembered by key until then.
  // Sending again under a key still on its way would overwrite the entry.
  written_form_[key] = r.writtenForm;
  client_->sendOperation(key, r.ctx, call);
}

std::vector<std::pair<uint64_t, ApiResult<InstantTestGetResponse>>>
InstantTestAPIService::V4InstanttestsInstantTestIdGetReceive(std::chrono::nanoseconds at_most) {
  // Takes the waiting results and leaves the member empty, so each is handed out once.
  std::vector<std::pair<uint64_t, ApiResult<InstantTestGetResponse>>> out = std::exchange(unsent_, {});
  // With a result already in hand there is no reason to wait, but the client is still asked: given
  // 5 s and one unsent request, the call returns that one plus whatever answers are ready.
  if (!out.empty()) at_most = std::chrono::nanoseconds(0);
  // Everything the client hands back is decoded as a results answer, so other operations must not
  // use sendOperation on the same client.
  for (auto& [key, raw] : client_->receiveOperations(at_most)) {
    // Defaults to not wanted, which applies when no form was stored for the key.
    WrittenForm written;
    if (auto found = written_form_.find(key); found != written_form_.end()) {
      written = found->second;
      written_form_.erase(found);
    }
    out.emplace_back(key, DecodeRaw<InstantTestGetResponse>(std::move(raw), written));
  }
  return out;
}

}  // namespace ml::apiclient
