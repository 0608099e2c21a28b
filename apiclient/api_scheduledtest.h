// The scheduled-test operations: a request record per operation (setters
// chain; Execute sends it) and the TestAPI service that runs them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/api_result.h"
#include "apiclient/enumeration_switches.h"
#include "apiclient/models.h"
#include "internal/context/context.h"

namespace ml::apiclient {

// The records hold a pointer to TestAPI, whose methods return those records by value, so the class
// has to be declared before them.
class APIClient;
class TestAPI;

using TestsGetResponse =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel;
using TestsDeleteResponse =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20TestDeleteResponse;
using TestsStatusResponse =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel;
using TestsPostResponse =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestPostResponse;
using TestsEnumerationResponse =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20EnumerationResponse;

// Reads one or more tests by id. The starter supplies the ids; the rest is optional and may be set
// in any order, since setters only store values.
struct ApiV4TestsTestIdsGetRequest {
  Context ctx;
  apiclient::TestAPI* ApiService = nullptr;
  // Kept as the caller's text and turned into a path parameter only on execution. An empty string
  // is not rejected here.
  std::string testIds;
  // Unset and false differ: unset sends no parameter, false sends the parameter with that value.
  std::optional<bool> showInheritedProperties;
  // Tells how the answer is decoded and adds nothing to the request. The type is qualified because
  // the setter below is also called WrittenForm.
  apiclient::WrittenForm writtenForm;  // the answer is wanted as ApiResult::written

  ApiV4TestsTestIdsGetRequest& ShowInheritedProperties(bool v) {
    showInheritedProperties = v;
    return *this;
  }
  // `kept` is not owned and must stay alive until Execute has returned. Leaving it out on a later
  // call resets it to null, meaning all fields.
  ApiV4TestsTestIdsGetRequest& WrittenForm(bool v, const jsonrewrite::KeptFields* kept = nullptr) {
    writtenForm = {v, kept};
    return *this;
  }
  ApiResult<TestsGetResponse> Execute() const;
};

// Has no setters, as the ids from the starter are all it needs; Execute can follow the starter
// directly.
struct ApiV4TestsTestIdsDeleteRequest {
  Context ctx;
  apiclient::TestAPI* ApiService = nullptr;
  std::string testIds;

  ApiResult<TestsDeleteResponse> Execute() const;
};

// Changes the status of several tests at once, so the tests are named in the body and the starter
// takes no id.
struct ApiV4TestsStatusPatchRequest {
  Context ctx;
  apiclient::TestAPI* ApiService = nullptr;
  // An empty vector still counts as set, which differs from never calling the setter.
  std::optional<std::vector<apiclient::MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel>>
      marrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel;

  // Replaces the whole list; a second call does not append. Taking the vector by value lets
  // callers move a long list in.
  ApiV4TestsStatusPatchRequest& MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel(
      std::vector<apiclient::MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel> v) {
    marrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel = std::move(v);
    return *this;
  }
  ApiResult<TestsStatusResponse> Execute() const;
};

// Changes one test through a list of patch operations, and answers with the same response type as
// creating a test.
struct ApiV4TestsTestIdPatchRequest {
  Context ctx;
  apiclient::TestAPI* ApiService = nullptr;
  // Always placed in the path, so a record made without the starter would address test 0.
  int64_t testId = 0;
  std::optional<bool> objectDetails;
  // The setter shares the element type's name, hence the namespace before the type. The operations
  // keep the order of the vector given.
  std::optional<std::vector<apiclient::MicrosoftAspNetCoreJsonPatchOperationsOperation>>
      microsoftAspNetCoreJsonPatchOperationsOperation;

  ApiV4TestsTestIdPatchRequest& ObjectDetails(bool v) {
    objectDetails = v;
    return *this;
  }
  // Stores the list as given; no operation is checked or merged here.
  ApiV4TestsTestIdPatchRequest& MicrosoftAspNetCoreJsonPatchOperationsOperation(
      std::vector<apiclient::MicrosoftAspNetCoreJsonPatchOperationsOperation> v) {
    microsoftAspNetCoreJsonPatchOperationsOperation = std::move(v);
    return *this;
  }
  ApiResult<TestsPostResponse> Execute() const;
};

// Creates a test from a whole model, where the patch record above carries single operations.
struct ApiV4TestsPostRequest {
  Context ctx;
  apiclient::TestAPI* ApiService = nullptr;
  std::optional<bool> objectDetails;
  std::optional<apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel>
      marrowlakeTarnwickRESTCommonResponseV37TestTestApiModel;

  // Returns a reference to this record so that calls chain. On a starter's temporary the chain
  // must end in Execute or a copy within the same expression.
  ApiV4TestsPostRequest& ObjectDetails(bool v) {
    objectDetails = v;
    return *this;
  }
  ApiV4TestsPostRequest& MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel(
      apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel v) {
    marrowlakeTarnwickRESTCommonResponseV37TestTestApiModel = std::move(v);
    return *this;
  }
  ApiResult<TestsPostResponse> Execute() const;
};

// Fields and setters both come from ML_ENUMERATION_SWITCHES, as does the query in the executor, so
// a switch added to that list appears in all three without further edits.
struct ApiV4TestsEnumerationGetRequest {
  Context ctx;
  apiclient::TestAPI* ApiService = nullptr;
// The first argument names the field and, through the executor, the query key too. Renaming it
// therefore changes what is sent, whereas renaming `setter` affects callers only.
#define ML_ENUMERATION_FIELD(query, setter, group) std::optional<bool> query;
  // An entry with `foo` first declares `std::optional<bool> foo;`, which starts unset and so is
  // not sent. The helper macros are undefined after use so they do not reach files that include
  // this header.
  ML_ENUMERATION_SWITCHES(ML_ENUMERATION_FIELD)
#undef ML_ENUMERATION_FIELD

#define ML_ENUMERATION_SETTER(query, setter, group) \
  ApiV4TestsEnumerationGetRequest& setter(bool v) { \
    query = v;                                      \
    return *this;                                   \
  }
  ML_ENUMERATION_SWITCHES(ML_ENUMERATION_SETTER)
#undef ML_ENUMERATION_SETTER

  ApiResult<TestsEnumerationResponse> Execute() const;
};

// The scheduled-test operations: a starter that makes the request record and
// an executor that sends it.
class TestAPI {
 public:
  // Virtual, so an implementation can be destroyed through a pointer to this interface.
  virtual ~TestAPI() = default;

  virtual ApiV4TestsTestIdsGetRequest V4TestsTestIdsGet(const Context& ctx, std::string testIds) = 0;
  // Takes the record by const reference and leaves it unchanged, so one record can be run again.
  virtual ApiResult<TestsGetResponse> V4TestsTestIdsGetExecute(const ApiV4TestsTestIdsGetRequest& r) = 0;

  virtual ApiV4TestsTestIdsDeleteRequest V4TestsTestIdsDelete(const Context& ctx, std::string testIds) = 0;
  virtual ApiResult<TestsDeleteResponse> V4TestsTestIdsDeleteExecute(const ApiV4TestsTestIdsDeleteRequest& r) = 0;

  virtual ApiV4TestsStatusPatchRequest V4TestsStatusPatch(const Context& ctx) = 0;
  virtual ApiResult<TestsStatusResponse> V4TestsStatusPatchExecute(const ApiV4TestsStatusPatchRequest& r) = 0;

  virtual ApiV4TestsTestIdPatchRequest V4TestsTestIdPatch(const Context& ctx, int64_t testId) = 0;
  virtual ApiResult<TestsPostResponse> V4TestsTestIdPatchExecute(const ApiV4TestsTestIdPatchRequest& r) = 0;

  virtual ApiV4TestsPostRequest V4TestsPost(const Context& ctx) = 0;
  virtual ApiResult<TestsPostResponse> V4TestsPostExecute(const ApiV4TestsPostRequest& r) = 0;

  virtual ApiV4TestsEnumerationGetRequest V4TestsEnumerationGet(const Context& ctx) = 0;
  virtual ApiResult<TestsEnumerationResponse> V4TestsEnumerationGetExecute(
      const ApiV4TestsEnumerationGetRequest& r) = 0;
};

// Implements the interface over an APIClient. Beyond that pointer it holds no data, so no call
// depends on an earlier one.
class TestAPIService : public TestAPI {
 public:
  // Stores the pointer unchecked; the executors dereference it, so it must not be null.
  explicit TestAPIService(APIClient* client) : client_(client) {}

  ApiV4TestsTestIdsGetRequest V4TestsTestIdsGet(const Context& ctx, std::string testIds) override;
  ApiResult<TestsGetResponse> V4TestsTestIdsGetExecute(const ApiV4TestsTestIdsGetRequest& r) override;
  ApiV4TestsTestIdsDeleteRequest V4TestsTestIdsDelete(const Context& ctx, std::string testIds) override;
  ApiResult<TestsDeleteResponse> V4TestsTestIdsDeleteExecute(const ApiV4TestsTestIdsDeleteRequest& r) override;
  ApiV4TestsStatusPatchRequest V4TestsStatusPatch(const Context& ctx) override;
  ApiResult<TestsStatusResponse> V4TestsStatusPatchExecute(const ApiV4TestsStatusPatchRequest& r) override;
  ApiV4TestsTestIdPatchRequest V4TestsTestIdPatch(const Context& ctx, int64_t testId) override;
  ApiResult<TestsPostResponse> V4TestsTestIdPatchExecute(const ApiV4TestsTestIdPatchRequest& r) override;
  ApiV4TestsPostRequest V4TestsPost(const Context& ctx) override;
  ApiResult<TestsPostResponse> V4TestsPostExecute(const ApiV4TestsPostRequest& r) override;
  ApiV4TestsEnumerationGetRequest V4TestsEnumerationGet(const Context& ctx) override;
  ApiResult<TestsEnumerationResponse> V4TestsEnumerationGetExecute(const ApiV4TestsEnumerationGetRequest& r) override;

 private:
  // A plain pointer because the client holds this service in a unique_ptr: a shared_ptr back to
  // the client would form a cycle, and neither would be freed.
  APIClient* client_;  // the client owns this service
};

}  // namespace ml::apiclient
