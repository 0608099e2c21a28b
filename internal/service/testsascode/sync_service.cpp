/*
 * Runs each service call through CallWithRetries, under a policy chosen by whether a repeat could
 * do harm, and turns the tests in the answers into generic JSON with TestAsJSON. Reads and
 * deletions first cut their IDs into chunks with SplitIDs and send these one after another,
 * stopping at the first failure that counts. Failures are already reported inside CallWithRetries,
 * so the methods here just return the error.
 */
#include "internal/service/testsascode/sync_service.h"

#include <utility>

#include "apiclient/models.h"
#include "internal/fmtx/sprintf.h"

namespace ml::service::testsascode {
namespace {

using api::scheduledtest::GetTestsResponse;
using api::scheduledtest::SyncCall;
using api::scheduledtest::TestPostResponse;

// Calls that only read, or that change a test to a stated value, may be sent
// twice without harm.
const RetryPolicy kRepeatable{};
// A create that got a 503 is sent again, but one that got a 500 or no answer is not: the test may
// exist by then, and a repeat could make a second one.
const RetryPolicy kCreates{.only_when_refused = true};

// Create and update both promise the stored test, so a successful answer without one is an error
// here, whereas GetTests takes an answer without tests as nothing found.
Result<jsonx::Value> StoredTest(const SyncCall<TestPostResponse>& call) {
  if (!call.envelope || !call.envelope->Data || !call.envelope->Data->Test) {
    return Error::New("the service's answer holds no test");
  }
  return TestAsJSON(*call.envelope->Data->Test);
}

class testSyncServiceImpl : public TestSyncService {
 public:
  testSyncServiceImpl(std::shared_ptr<api::scheduledtest::TestSyncClient> client, RetryParts retry,
                      size_t longest_ids_text)
      : client_(std::move(client)), retry_(std::move(retry)), longest_ids_text_(longest_ids_text) {}

  // Gathers the tests of all chunks in one map. With no IDs there are no chunks, so nothing is
  // sent and the map is empty.
  Result<std::map<int64_t, jsonx::Value>> GetTests(const Context& ctx, const std::vector<int64_t>& ids) override {
    std::map<int64_t, jsonx::Value> found;
    for (const std::string& chunk : SplitIDs(ids, longest_ids_text_)) {
      SyncCall<GetTestsResponse> call = CallWithRetries<GetTestsResponse>(
          retry_, kRepeatable, "get tests " + chunk, [&] { return client_->GetTests(ctx, chunk); });
      // None of the tests exists: the service answers 404.
      if (call.error && call.status_code == 404) continue;
      // Any other failure ends the whole read and drops the tests found so far, so the caller
      // never takes a partial map for a complete one.
      if (call.error) return call.error;
      if (!call.envelope || !call.envelope->Data || !call.envelope->Data->Tests) continue;
      for (const TestDefinition& test : *call.envelope->Data->Tests) {
        // The map is keyed by ID, so a test without one has no place in it.
        if (!test.Id.has_value()) continue;
        ML_ASSIGN_OR_RETURN(auto json, TestAsJSON(test));
        found[*test.Id] = std::move(json);
      }
    }
    return found;
  }

  Result<jsonx::Value> CreateTest(const Context& ctx, const TestDefinition& definition) override {
    // The lambda may run several times, so the definition is passed as it is and not moved; a
    // second attempt would otherwise send an emptied one.
    SyncCall<TestPostResponse> call = CallWithRetries<TestPostResponse>(
        retry_, kCreates, "create the test", [&] { return client_->CreateTest(ctx, definition); });
    if (call.error) return call.error;
    return StoredTest(call);
  }

  Result<jsonx::Value> UpdateTest(const Context& ctx, int64_t test_id,
                                  const std::vector<PatchOperation>& operations) override {
    // Repeatable even after a lost answer, which leaves open whether the operations were carried
    // out.
    SyncCall<TestPostResponse> call =
        CallWithRetries<TestPostResponse>(retry_, kRepeatable, fmtx::Sprintf("update test %d", test_id),
                                          [&] { return client_->UpdateTest(ctx, test_id, operations); });
    if (call.error) return call.error;
    return StoredTest(call);
  }

  Status ChangeStatus(const Context& ctx, int64_t test_id, const jsonx::Value& status) override {
    api::scheduledtest::StatusItem item;
    item.Id = test_id;
    std::string json;
    // The generic JSON is written to text and decoded into the typed model the client expects.
    // This comes before the call, so a status of the wrong shape is refused with nothing sent.
    ML_TRY(jsonx::Write(status, json));
    Result<apiclient::MarrowlakeTarnwickEnumsDomainStatus> identity =
        apiclient::Decode<apiclient::MarrowlakeTarnwickEnumsDomainStatus>(json);
    if (!identity.ok()) return fmtx::Wrapf("the status is not an identity object: %w", identity.error());
    item.Status = std::move(identity).value();
    // `item` is copied into a new list for each attempt and stays whole for the next one.
    auto call = CallWithRetries<api::scheduledtest::StatusPatchResponse>(
        retry_, kRepeatable, fmtx::Sprintf("change the status of test %d", test_id),
        [&] { return client_->PatchTestStatus(ctx, {item}); });
    if (call.error) return call.error;
    return Status::Ok();
  }

  // Not all or nothing: when a later chunk fails, the tests of the earlier chunks are already
  // deleted. An empty list sends nothing and succeeds.
  Status DeleteTests(const Context& ctx, const std::vector<int64_t>& ids) override {
    for (const std::string& chunk : SplitIDs(ids, longest_ids_text_)) {
      auto call = CallWithRetries<api::scheduledtest::DeleteResponse>(retry_, kRepeatable, "delete tests " + chunk,
                                                                      [&] { return client_->DeleteTests(ctx, chunk); });
      if (call.error) return call.error;
    }
    return Status::Ok();
  }

 private:
  std::shared_ptr<api::scheduledtest::TestSyncClient> client_;
  RetryParts retry_;
  // Counted in characters of the joined text, commas included, not in IDs.
  size_t longest_ids_text_;
};

}  // namespace

std::shared_ptr<TestSyncService> NewTestSyncService(std::shared_ptr<api::scheduledtest::TestSyncClient> client,
                                                    RetryParts retry, size_t longest_ids_text) {
  return std::make_shared<testSyncServiceImpl>(std::move(client), std::move(retry), longest_ids_text);
}

Result<jsonx::Value> TestAsJSON(const TestDefinition& test) {
  std::string json;
  // Going through the model's own writer fixes the number forms and key order; parsing the text
  // back then gives a value that can be handled without the model.
  ML_TRY(WriteJson(test, json));
  return jsonx::Parse(json);
}

// Fills each chunk greedily and keeps the order of the IDs. With a limit of 7, the IDs 12, 345 and
// 6 give "12,345" (6 characters) and "6", since adding ",6" would make 8.
std::vector<std::string> SplitIDs(const std::vector<int64_t>& ids, size_t longest_ids_text) {
  std::vector<std::string> chunks;
  std::string current;
  for (int64_t id : ids) {
    const std::string text = std::to_string(id);
    // The 1 stands for the comma. An empty chunk takes its first ID whatever the length, so no
    // empty chunk is pushed and an ID is never cut.
    if (!current.empty() && current.size() + 1 + text.size() > longest_ids_text) {
      chunks.push_back(std::move(current));
      // A moved-from string has no promised content, and the next step relies on it being empty to
      // leave out the comma.
      current.clear();
    }
    current += (current.empty() ? "" : ",") + text;
  }
  // The last chunk is still open when the loop ends; without IDs there is none.
  if (!current.empty()) chunks.push_back(std::move(current));
  return chunks;
}

}  // namespace ml::service::testsascode
