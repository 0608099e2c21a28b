/*
 * Performs the instant-test operations over HTTP: a POST to /v4/instanttests, with or without a
 * test id in the path, and a GET by instant test id. A starter makes a request record bound to the
 * context and this service, and the record's Execute hands itself back to the matching method
 * here. That method turns the record into an OperationCall, which ExecuteAndDecode runs through
 * the client and returns as a typed result. The GET can end with an error before anything is sent.
 */
#include "apiclient/api_instant_test.h"

#include "apiclient/client.h"
#include "apiclient/decode.h"
#include "apiclient/operation_call.h"

namespace ml::apiclient {

// Execute dereferences ApiService, so the record has to come from a starter or have that pointer
// set by hand.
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
  // onDemand is handed over as an optional, which keeps "not set" distinct from false.
  AddOptionalQuery(call.query, "onDemand", r.onDemand);
  SetOperationBody(call, ModelBody(r.marrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel));
  return ExecuteAndDecode<InstantTestPostResponse>(*client_, r.ctx, call);
}

ApiV4InstanttestsTestIdPostRequest InstantTestAPIService::V4InstanttestsTestIdPost(const Context& ctx,
                                                                                   int64_t testId) {
  auto r = NewOperationRequest<ApiV4InstanttestsTestIdPostRequest>(ctx, this);
  r.testId = testId;
  return r;
}

ApiResult<InstantTestPostResponse> InstantTestAPIService::V4InstanttestsTestIdPostExecute(
    const ApiV4InstanttestsTestIdPostRequest& r) {
  OperationCall call =
      NewOperationCall("InstantTestAPIService.V4InstanttestsTestIdPost", "POST", "/v4/instanttests/{testId}");
  // The name must equal the text between the braces in the template, or the placeholder would stay
  // in the URL. A testId of 42 gives /v4/instanttests/42.
  call.path_params = {{"testId", parameterValueToString(r.testId)}};
  AddOptionalQuery(call.query, "onDemand", r.onDemand);
  SetOperationBody(call, ModelBody(r.marrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest));
  return ExecuteAndDecode<InstantTestPostResponse>(*client_, r.ctx, call);
}

ApiV4InstanttestsInstantTestIdGetRequest InstantTestAPIService::V4InstanttestsInstantTestIdGet(
    const Context& ctx, int64_t instantTestId) {
  auto r = NewOperationRequest<ApiV4InstanttestsInstantTestIdGetRequest>(ctx, this);
  r.instantTestId = instantTestId;
  return r;
}

ApiResult<InstantTestGetResponse> InstantTestAPIService::V4InstanttestsInstantTestIdGetExecute(
    const ApiV4InstanttestsInstantTestIdGetRequest& r) {
  // One key serves both the server lookup below and the call itself, so the check concerns the
  // same operation that is sent.
  const std::string key = "InstantTestAPIService.V4InstanttestsInstantTestIdGet";
  ApiResult<InstantTestGetResponse> result;
  // The server is resolved before the required parameter is checked.
  if (auto base = client_->GetConfig()->ServerURLWithContext(r.ctx, key); !base.ok()) {
    result.error = NewGenericOpenAPIError("", base.error().Message());
    return result;
  }
  // The dereference of nodeId further down relies on this return.
  if (!r.nodeId) {
    result.error = reportError("nodeId is required and must be specified");
    return result;
  }
  OperationCall call = NewOperationCall(key, "GET", "/v4/instanttests/{instantTestId}");
  call.path_params = {{"instantTestId", parameterValueToString(r.instantTestId)}};
  parameterAddToHeaderOrQuery(call.query, "nodeId", *r.nodeId);
  AddOptionalQuery(call.query, "stepId", r.stepId);
  return ExecuteAndDecode<InstantTestGetResponse>(*client_, r.ctx, call, r.writtenForm);
}

}  // namespace ml::apiclient
