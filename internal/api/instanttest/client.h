// The instant-test operations of the service as the command-line side uses
// them: each call is logged, sent, and its failure explained in the log.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/api_instanttest.h"
#include "apiclient/models.h"
#include "internal/api/client_provider.h"
#include "internal/api/scheduledtest/client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/types/get_test_result_setting.h"

namespace ml::api::instanttest {

using RunResponse = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20InstantTestInstantTestPostResponse;
using ResultsResponse = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV32InstantTestInstantTestGetResponse;
using FullInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel;
using ScheduledInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest;

// The same answer-and-error pair as the scheduled-test adapter's.
template <class T>
using CallResult = api::scheduledtest::CallResult<T>;

class InstantTestClient {
 public:
  virtual ~InstantTestClient() = default;
  virtual CallResult<RunResponse> RunFullInstantTest(const Context& ctx, FullInstantTestRequest definition) = 0;
  virtual CallResult<RunResponse> RunInstantTestFromScheduled(const Context& ctx, int64_t test_id,
                                                              ScheduledInstantTestRequest request) = 0;
  virtual CallResult<ResultsResponse> GetInstantTestResults(const Context& ctx,
                                                            const types::GetTestResultSetting& setting) = 0;
};

// Over the instant-test service handle of an API client. `fields_read`: the
// keys along which the output reads the results, which are only printed
// (output::FieldsRead); nothing when it reads the whole answer.
std::shared_ptr<InstantTestClient> NewInstantTestClientFromAPI(
    std::shared_ptr<apiclient::InstantTestAPI> api,
    const std::optional<std::vector<std::vector<std::string>>>& fields_read = std::nullopt);

// Takes the API client from the provider; the provider's error is returned as is.
Result<std::shared_ptr<InstantTestClient>> NewInstantTestClient(
    const Context& ctx, const api::APIClientProvider& provider,
    const std::optional<std::vector<std::vector<std::string>>>& fields_read = std::nullopt);

}  // namespace ml::api::instanttest
