/*
 * Turns scheduled-test request records into HTTP calls and decoded results. A starter binds a
 * record to a context and to the service and stores the path value, if there is one; Execute then
 * passes the finished record to the matching executor. There the path, query and body are gathered
 * in an OperationCall, and ExecuteAndDecode sends it through the shared client and decodes the
 * answer into the operation's response type. The service keeps no state between a starter and its
 * executor: everything a request needs travels in the record.
 */
#include "apiclient/api_scheduledtest.h"

#include "apiclient/client.h"
#include "apiclient/decode.h"

namespace ml::apiclient {

// Runs on the TestAPI the record was bound to, through a virtual call. A record not made by a
// starter has a null ApiService and must be given one first.
ApiResult<TestsGetResponse> ApiV4TestsTestIdsGetRequest::Execute() const {
  return ApiService->V4TestsTestIdsGetExecute(*this);
}
ApiResult<TestsDeleteResponse> ApiV4TestsTestIdsDeleteRequest::Execute() const {
  return ApiService->V4TestsTestIdsDeleteExecute(*this);
}
ApiResult<TestsStatusResponse> ApiV4TestsStatusPatchRequest::Execute() const {
  return ApiService->V4TestsStatusPatchExecute(*this);
}
ApiResult<TestsPostResponse> ApiV4TestsTestIdPatchRequest::Execute() const {
  return ApiService->V4TestsTestIdPatchExecute(*this);
}
ApiResult<TestsPostResponse> ApiV4TestsPostRequest::Execute() const { return ApiService->V4TestsPostExecute(*this); }
ApiResult<TestsEnumerationResponse> ApiV4TestsEnumerationGetRequest::Execute() const {
  return ApiService->V4TestsEnumerationGetExecute(*this);
}

// Sends nothing yet. The ids are taken by value and moved on, so a caller passing a temporary pays
// for no copy.
ApiV4TestsTestIdsGetRequest TestAPIService::V4TestsTestIdsGet(const Context& ctx, std::string testIds) {
  auto r = NewOperationRequest<ApiV4TestsTestIdsGetRequest>(ctx, this);
  r.testIds = std::move(testIds);
  return r;
}

ApiResult<TestsGetResponse> TestAPIService::V4TestsTestIdsGetExecute(const ApiV4TestsTestIdsGetRequest& r) {
  OperationCall call = NewOperationCall("TestAPIService.V4TestsTestIdsGet", "GET", "/v4/tests/{testIds}");
  // However many ids the string holds, they travel as one path parameter; the text is neither
  // split nor checked here.
  call.path_params = {{"testIds", parameterValueToString(r.testIds)}};
  AddOptionalQuery(call.query, "showInheritedProperties", r.showInheritedProperties);
  // The one operation in this service that passes on a written form, so its result may carry text
  // in `written` instead of a model.
  return ExecuteAndDecode<TestsGetResponse>(*client_, r.ctx, call, r.writtenForm);
}

ApiV4TestsTestIdsDeleteRequest TestAPIService::V4TestsTestIdsDelete(const Context& ctx, std::string testIds) {
  auto r = NewOperationRequest<ApiV4TestsTestIdsDeleteRequest>(ctx, this);
  r.testIds = std::move(testIds);
  return r;
}

// No body is set, so `call.body` stays empty and no content type is offered. The ids in the path
// are the whole request.
ApiResult<TestsDeleteResponse> TestAPIService::V4TestsTestIdsDeleteExecute(const ApiV4TestsTestIdsDeleteRequest& r) {
  OperationCall call = NewOperationCall("TestAPIService.V4TestsTestIdsDelete", "DELETE", "/v4/tests/{testIds}");
  call.path_params = {{"testIds", parameterValueToString(r.testIds)}};
  return ExecuteAndDecode<TestsDeleteResponse>(*client_, r.ctx, call);
}

ApiV4TestsStatusPatchRequest TestAPIService::V4TestsStatusPatch(const Context& ctx) {
  return NewOperationRequest<ApiV4TestsStatusPatchRequest>(ctx, this);
}

ApiResult<TestsStatusResponse> TestAPIService::V4TestsStatusPatchExecute(const ApiV4TestsStatusPatchRequest& r) {
  OperationCall call = NewOperationCall("TestAPIService.V4TestsStatusPatch", "PATCH", "/v4/tests/status");
  // ListBody rather than ModelBody, because the record holds a vector: several tests' statuses go
  // in one request, and the path names no test.
  SetOperationBody(call, ListBody(r.marrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel));
  return ExecuteAndDecode<TestsStatusResponse>(*client_, r.ctx, call);
}

ApiV4TestsTestIdPatchRequest TestAPIService::V4TestsTestIdPatch(const Context& ctx, int64_t testId) {
  auto r = NewOperationRequest<ApiV4TestsTestIdPatchRequest>(ctx, this);
  r.testId = testId;
  return r;
}

// Unlike the read and the delete, this takes one numeric id, so the placeholder is {testId} and
// the integer overload makes its text.
ApiResult<TestsPostResponse> TestAPIService::V4TestsTestIdPatchExecute(const ApiV4TestsTestIdPatchRequest& r) {
  OperationCall call = NewOperationCall("TestAPIService.V4TestsTestIdPatch", "PATCH", "/v4/tests/{testId}");
  call.path_params = {{"testId", parameterValueToString(r.testId)}};
  AddOptionalQuery(call.query, "objectDetails", r.objectDetails);
  // The body is the list of patch operations, not a test model; V4TestsPostExecute is the one that
  // sends a model.
  SetOperationBody(call, ListBody(r.microsoftAspNetCoreJsonPatchOperationsOperation));
  return ExecuteAndDecode<TestsPostResponse>(*client_, r.ctx, call);
}

ApiV4TestsPostRequest TestAPIService::V4TestsPost(const Context& ctx) {
  return NewOperationRequest<ApiV4TestsPostRequest>(ctx, this);
}

ApiResult<TestsPostResponse> TestAPIService::V4TestsPostExecute(const ApiV4TestsPostRequest& r) {
  OperationCall call = NewOperationCall("TestAPIService.V4TestsPost", "POST", "/v4/tests");
  // Left out of the query unless the setter was called; an explicit false is sent.
  AddOptionalQuery(call.query, "objectDetails", r.objectDetails);
  SetOperationBody(call, ModelBody(r.marrowlakeTarnwickRESTCommonResponseV37TestTestApiModel));
  return ExecuteAndDecode<TestsPostResponse>(*client_, r.ctx, call);
}

ApiV4TestsEnumerationGetRequest TestAPIService::V4TestsEnumerationGet(const Context& ctx) {
  return NewOperationRequest<ApiV4TestsEnumerationGetRequest>(ctx, this);
}

ApiResult<TestsEnumerationResponse> TestAPIService::V4TestsEnumerationGetExecute(
    const ApiV4TestsEnumerationGetRequest& r) {
  OperationCall call = NewOperationCall("TestAPIService.V4TestsEnumerationGet", "GET", "/v4/tests/enumeration");
// Stringizing the field name keeps the query key and the field in step: an entry whose first
// argument is `foo` becomes AddOptionalQuery(call.query, "foo", r.foo). The other two arguments
// are not used here. The semicolon belongs to the macro because one expansion yields a whole run
// of statements.
#define ML_ENUMERATION_QUERY(name, setter, group) AddOptionalQuery(call.query, #name, r.name);
  // Adds only the switches that were set, so a fresh record sends no query at all.
  ML_ENUMERATION_SWITCHES(ML_ENUMERATION_QUERY)
#undef ML_ENUMERATION_QUERY
  return ExecuteAndDecode<TestsEnumerationResponse>(*client_, r.ctx, call);
}

}  // namespace ml::apiclient
