// The scheduled-test operations of the service as the command-line side uses
// them: each call is logged, sent, and its failure explained in the log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/models.h"
#include "internal/api/client_provider.h"
#include "internal/api/scheduledtest/enumeration_section.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::api::scheduledtest {

using TestDefinition = apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel;
using StatusItem = apiclient::MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel;
using PatchOperation = apiclient::MicrosoftAspNetCoreJsonPatchOperationsOperation;
using GetTestsResponse = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel;
using TestPostResponse = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestPostResponse;
using DeleteResponse = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20TestDeleteResponse;
using EnumerationResponse = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20EnumerationResponse;
using StatusResponse = aliases::OuterTestStatusResponse;

// An answer and an error together: a failed call may still carry the envelope
// that the service sent with its error status.
template <class T>
struct CallResult {
  std::optional<T> envelope;
  Error error;
  size_t answer_bytes = 0;  // size of the body the envelope was read from
  // A successful answer that is only printed may come in its written form
  // (the text the envelope's writer gives) instead of the envelope.
  std::optional<std::string> written{};
  // Set when `written` holds only the fields the output reads: the written
  // text of the whole answer.
  std::function<std::optional<std::string>()> written_whole{};
};

class TestClient {
 public:
  virtual ~TestClient() = default;
  // `test_ids` is one comma-separated text, sent as one path segment.
  virtual CallResult<GetTestsResponse> GetTestByIDs(const Context& ctx, const std::string& test_ids) = 0;
  virtual CallResult<DeleteResponse> DeleteTest(const Context& ctx, const std::string& test_ids) = 0;
  virtual CallResult<StatusResponse> PatchTestStatus(const Context& ctx, const std::vector<StatusItem>& items) = 0;
  virtual CallResult<EnumerationResponse> GetEnumerations(const Context& ctx,
                                                          const std::vector<EnumerationSection>& sections) = 0;
  virtual CallResult<TestPostResponse> CreateTest(const Context& ctx, TestDefinition definition) = 0;
  virtual CallResult<TestPostResponse> UpdateTest(const Context& ctx, int64_t test_id,
                                                  const std::vector<PatchOperation>& operations) = 0;
};

// Takes the API client from the provider; the provider's error is returned as
// is. `fields_read`: the keys along which the output reads an answer that is
// only printed (output::FieldsRead); nothing when it reads the whole.
Result<std::shared_ptr<TestClient>> NewTestClient(
    const Context& ctx, const api::APIClientProvider& provider,
    const std::optional<std::vector<std::vector<std::string>>>& fields_read = std::nullopt);

}  // namespace ml::api::scheduledtest
