#include "apiclient/api_instant_test.h"

#include "apiclient/client.h"
#include "apiclient/decode.h"

namespace ml::apiclient {

namespace {

const std::vector<std::string> kAccepts = {"application/json", "text/json", "text/plain"};
const std::vector<std::string> kContentTypes = {"application/*+json", "application/json",
                                                "application/json-patch+json", "text/json"};

OperationCall Call(std::string key, std::string method, std::string path) {
  OperationCall call;
  call.operation_key = std::move(key);
  call.method = std::move(method);
  call.path_template = std::move(path);
  call.accepts = kAccepts;
  return call;
}

}  // namespace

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
  ApiV4InstanttestsPostRequest r;
  r.ctx = ctx;
  r.ApiService = this;
  return r;
}

ApiResult<InstantTestPostResponse> InstantTestAPIService::V4InstanttestsPostExecute(
    const ApiV4InstanttestsPostRequest& r) {
  OperationCall call = Call("InstantTestAPIService.V4InstanttestsPost", "POST", "/v4/instanttests");
  if (r.onDemand) parameterAddToHeaderOrQuery(call.query, "onDemand", *r.onDemand);
  call.content_types = kContentTypes;
  call.body = ModelBody(r.marrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel);
  return ExecuteAndDecode<InstantTestPostResponse>(*client_, r.ctx, call);
}

ApiV4InstanttestsTestIdPostRequest InstantTestAPIService::V4InstanttestsTestIdPost(const Context& ctx,
                                                                                   int64_t testId) {
  ApiV4InstanttestsTestIdPostRequest r;
  r.ctx = ctx;
  r.ApiService = this;
  r.testId = testId;
  return r;
}

ApiResult<InstantTestPostResponse> InstantTestAPIService::V4InstanttestsTestIdPostExecute(
    const ApiV4InstanttestsTestIdPostRequest& r) {
  OperationCall call = Call("InstantTestAPIService.V4InstanttestsTestIdPost", "POST", "/v4/instanttests/{testId}");
  call.path_params = {{"testId", parameterValueToString(r.testId)}};
  if (r.onDemand) parameterAddToHeaderOrQuery(call.query, "onDemand", *r.onDemand);
  call.content_types = kContentTypes;
  call.body = ModelBody(r.marrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest);
  return ExecuteAndDecode<InstantTestPostResponse>(*client_, r.ctx, call);
}

ApiV4InstanttestsInstantTestIdGetRequest InstantTestAPIService::V4InstanttestsInstantTestIdGet(
    const Context& ctx, int64_t instantTestId) {
  ApiV4InstanttestsInstantTestIdGetRequest r;
  r.ctx = ctx;
  r.ApiService = this;
  r.instantTestId = instantTestId;
  return r;
}

ApiResult<InstantTestGetResponse> InstantTestAPIService::V4InstanttestsInstantTestIdGetExecute(
    const ApiV4InstanttestsInstantTestIdGetRequest& r) {
  const std::string key = "InstantTestAPIService.V4InstanttestsInstantTestIdGet";
  ApiResult<InstantTestGetResponse> result;
  // The server is resolved before the required parameter is checked.
  if (auto base = client_->GetConfig()->ServerURLWithContext(r.ctx, key); !base.ok()) {
    result.error = NewGenericOpenAPIError("", base.error().Message());
    return result;
  }
  if (!r.nodeId) {
    result.error = reportError("nodeId is required and must be specified");
    return result;
  }
  OperationCall call = Call(key, "GET", "/v4/instanttests/{instantTestId}");
  call.path_params = {{"instantTestId", parameterValueToString(r.instantTestId)}};
  parameterAddToHeaderOrQuery(call.query, "nodeId", *r.nodeId);
  if (r.stepId) parameterAddToHeaderOrQuery(call.query, "stepId", *r.stepId);
  return ExecuteAndDecode<InstantTestGetResponse>(*client_, r.ctx, call);
}

}  // namespace ml::apiclient
