// The instant-test operations: request records and the InstantTestAPI service.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/api_result.h"
#include "apiclient/models.h"
#include "internal/context/context.h"

namespace ml::apiclient {

// Only pointers to these are needed before their definitions. The records point to InstantTestAPI
// while its methods return records by value, so one side has to be declared first.
class APIClient;
class InstantTestAPI;

using InstantTestPostResponse =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20InstantTestInstantTestPostResponse;
using InstantTestGetResponse =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV32InstantTestInstantTestGetResponse;

// A plain value that can be copied and executed more than once, since Execute is const and the
// executor takes it by const reference.
struct ApiV4InstanttestsPostRequest {
  Context ctx;
  apiclient::InstantTestAPI* ApiService = nullptr;
  // Three states: unset leaves the parameter out of the query, while true and false are both sent.
  std::optional<bool> onDemand;
  // The setter below has the same name as the model type, so the type is written with its
  // namespace; unqualified, the name would mean the method inside this struct.
  std::optional<apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel>
      marrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel;

  // Returns the record itself, not a copy. When chained from a starter's temporary, execute or
  // copy it within the same expression, because the reference dangles afterwards.
  ApiV4InstanttestsPostRequest& OnDemand(bool v) {
    onDemand = v;
    return *this;
  }
  ApiV4InstanttestsPostRequest& MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel(
      apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel v) {
    marrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel = std::move(v);
    return *this;
  }
  ApiResult<InstantTestPostResponse> Execute() const;
};

// Posts to the path of an existing test id, with a body type of its own, but gives the same
// response type as the request above.
struct ApiV4InstanttestsTestIdPostRequest {
  Context ctx;
  apiclient::InstantTestAPI* ApiService = nullptr;
  // Goes into the path, not the query. It is not optional, so nothing records whether it was set;
  // the starter takes it as an argument for that reason.
  int64_t testId = 0;
  std::optional<bool> onDemand;
  std::optional<apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest>
      marrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest;

  ApiV4InstanttestsTestIdPostRequest& OnDemand(bool v) {
    onDemand = v;
    return *this;
  }
  ApiV4InstanttestsTestIdPostRequest& MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest(
      apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest v) {
    marrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest = std::move(v);
    return *this;
  }
  ApiResult<InstantTestPostResponse> Execute() const;
};

struct ApiV4InstanttestsInstantTestIdGetRequest {
  Context ctx;
  apiclient::InstantTestAPI* ApiService = nullptr;
  int64_t instantTestId = 0;
  // Optional so that a node never given can be told from node 0. The check comes at execution, not
  // in the setter, and yields an error result.
  std::optional<int32_t> nodeId;  // required when executing
  std::optional<int32_t> stepId;
  // `kept` is a borrowed pointer. What it points to must live until the answer is decoded: through
  // Execute, or for a sent request until GetReceive has returned its result.
  apiclient::WrittenForm writtenForm;  // the answer is wanted as ApiResult::written

  // Replaces both parts at once, so calling it again without `kept` goes back to all fields.
  ApiV4InstanttestsInstantTestIdGetRequest& WrittenForm(bool v, const jsonrewrite::KeptFields* kept = nullptr) {
    writtenForm = {v, kept};
    return *this;
  }
  ApiV4InstanttestsInstantTestIdGetRequest& NodeId(int32_t v) {
    nodeId = v;
    return *this;
  }
  ApiV4InstanttestsInstantTestIdGetRequest& StepId(int32_t v) {
    stepId = v;
    return *this;
  }
  ApiResult<InstantTestGetResponse> Execute() const;
};

// The interface the records execute through. Each operation has a starter, which only makes a
// record, and an executor, which runs it; another implementation can take over by binding its
// records to itself.
class InstantTestAPI {
 public:
  virtual ~InstantTestAPI() = default;

  virtual ApiV4InstanttestsPostRequest V4InstanttestsPost(const Context& ctx) = 0;
  virtual ApiResult<InstantTestPostResponse> V4InstanttestsPostExecute(const ApiV4InstanttestsPostRequest& r) = 0;

  virtual ApiV4InstanttestsTestIdPostRequest V4InstanttestsTestIdPost(const Context& ctx, int64_t testId) = 0;
  virtual ApiResult<InstantTestPostResponse> V4InstanttestsTestIdPostExecute(
      const ApiV4InstanttestsTestIdPostRequest& r) = 0;

  virtual ApiV4InstanttestsInstantTestIdGetRequest V4InstanttestsInstantTestIdGet(const Context& ctx,
                                                                                  int64_t instantTestId) = 0;
  // Blocks until the result is there; the Send and Receive pair below is the way to have several
  // requests under way.
  virtual ApiResult<InstantTestGetResponse> V4InstanttestsInstantTestIdGetExecute(
      const ApiV4InstanttestsInstantTestIdGetRequest& r) = 0;
  // Sends the request as Execute would, without waiting for the answer:
  // ...GetReceive hands back its result under `key`, waiting at most
  // `at_most` for one and returning as soon as some came. Unless overridden,
  // each request is executed as it is sent and its result kept.
  virtual void V4InstanttestsInstantTestIdGetSend(uint64_t key, const ApiV4InstanttestsInstantTestIdGetRequest& r) {
    // The wait happens here, inside Send, and results queue up in sending order.
    sent_.emplace_back(key, V4InstanttestsInstantTestIdGetExecute(r));
  }
  virtual std::vector<std::pair<uint64_t, ApiResult<InstantTestGetResponse>>> V4InstanttestsInstantTestIdGetReceive(
      std::chrono::nanoseconds /*at_most*/) {
    // Whatever was sent has already finished, so there is nothing to wait for and the time limit
    // is ignored. Returns an empty list when nothing was sent since the last call.
    return std::exchange(sent_, {});
  }

 private:
  // Used by the default Send and Receive alone. An implementation that overrides one must override
  // the other, or results would be queued in one place and looked for in another.
  std::vector<std::pair<uint64_t, ApiResult<InstantTestGetResponse>>> sent_;
};

// Sends through an APIClient. It overrides both Send and Receive, so the base class's queue stays
// empty and requests really overlap.
class InstantTestAPIService : public InstantTestAPI {
 public:
  // The pointer is stored without a check and dereferenced by the executors, so it must not be
  // null.
  explicit InstantTestAPIService(APIClient* client) : client_(client) {}

  ApiV4InstanttestsPostRequest V4InstanttestsPost(const Context& ctx) override;
  ApiResult<InstantTestPostResponse> V4InstanttestsPostExecute(const ApiV4InstanttestsPostRequest& r) override;
  ApiV4InstanttestsTestIdPostRequest V4InstanttestsTestIdPost(const Context& ctx, int64_t testId) override;
  ApiResult<InstantTestPostResponse> V4InstanttestsTestIdPostExecute(
      const ApiV4InstanttestsTestIdPostRequest& r) override;
  ApiV4InstanttestsInstantTestIdGetRequest V4InstanttestsInstantTestIdGet(const Context& ctx,
                                                                          int64_t instantTestId) override;
  ApiResult<InstantTestGetResponse> V4InstanttestsInstantTestIdGetExecute(
      const ApiV4InstanttestsInstantTestIdGetRequest& r) override;
  void V4InstanttestsInstantTestIdGetSend(uint64_t key, const ApiV4InstanttestsInstantTestIdGetRequest& r) override;
  std::vector<std::pair<uint64_t, ApiResult<InstantTestGetResponse>>> V4InstanttestsInstantTestIdGetReceive(
      std::chrono::nanoseconds at_most) override;

 private:
  APIClient* client_;                             // the client owns this service
  // An entry is made just before a request is sent and erased when its result is received, so the
  // map is no larger than the number of requests on their way.
  std::map<uint64_t, WrittenForm> written_form_;  // of the requests on their way, by key
  // Results of requests that ended before sending, for an unresolved server or a missing node id,
  // kept for the next Receive.
  std::vector<std::pair<uint64_t, ApiResult<InstantTestGetResponse>>> unsent_;
};

}  // namespace ml::apiclient
