// The calls of export, plan and apply against a scripted adapter: which
// failures are tried again, how long it waits (on a clock that never sleeps),
// and how a long list of IDs is split.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "internal/service/testsascode/sync_service.h"
#include "unit/fixed_clock.h"

namespace ml::service::testsascode {
namespace {

using api::scheduledtest::SyncCall;
using api::scheduledtest::TestPostResponse;

// The constructor is not explicit, so a braced {503} or {429, "30"} in a test's list becomes an
// Answer. A default Answer is a plain 200 with no Retry-After.
struct Answer {
  Answer(int code = 200, std::string after = "") : status_code(code), retry_after(std::move(after)) {}
  int status_code;  // 0: no answer
  std::string retry_after;
};

// Each method first notes its call, then takes its result from Next, so calls holds every attempt
// in order, retries included. The ID text is kept with GET and DELETE, which lets a test see how a
// list was split.
class scriptedClient : public api::scheduledtest::TestSyncClient {
 public:
  std::deque<Answer> answers;
  std::vector<std::string> calls;

  SyncCall<api::scheduledtest::GetTestsResponse> GetTests(const Context&, const std::string& ids) override {
    calls.push_back("GET " + ids);
    return Next<api::scheduledtest::GetTestsResponse>();
  }
  SyncCall<TestPostResponse> CreateTest(const Context&, const TestDefinition&) override {
    calls.push_back("POST");
    auto call = Next<TestPostResponse>();
    // Only a create that succeeded gets the stored test, in place of the empty envelope from Next.
    // A failed one keeps its error and has no envelope.
    if (!call.error) {
      TestPostResponse envelope;
      envelope.Data.emplace();
      envelope.Data->Test.emplace();
      envelope.Data->Test->Id = 42;
      envelope.Data->Test->Name = "stored";
      call.envelope = envelope;
    }
    return call;
  }
  SyncCall<TestPostResponse> UpdateTest(const Context&, int64_t, const std::vector<PatchOperation>&) override {
    calls.push_back("PATCH");
    return Next<TestPostResponse>();
  }
  SyncCall<api::scheduledtest::StatusPatchResponse> PatchTestStatus(
      const Context&, const std::vector<api::scheduledtest::StatusItem>&) override {
    calls.push_back("STATUS");
    return Next<api::scheduledtest::StatusPatchResponse>();
  }
  SyncCall<api::scheduledtest::DeleteResponse> DeleteTests(const Context&, const std::string& ids) override {
    calls.push_back("DELETE " + ids);
    return Next<api::scheduledtest::DeleteResponse>();
  }

 private:
  // Uses up one scripted answer per call. Once the script is empty, calls succeed with 200, so a
  // test that expects only success need not script anything.
  template <class T>
  SyncCall<T> Next() {
    Answer answer = answers.empty() ? Answer{} : answers.front();
    if (!answers.empty()) answers.pop_front();
    SyncCall<T> call;
    call.status_code = answer.status_code;
    call.retry_after = answer.retry_after;
    // Zero lies below 300, so it needs its own test to count as a failure.
    if (answer.status_code == 0 || answer.status_code >= 300) {
      call.status = std::to_string(answer.status_code);
      call.error = Error::New("failed with " + call.status);
    } else {
      call.envelope.emplace();
    }
    return call;
  }
};

// Members are initialised in the order they are declared, and service is built from client and
// clock, so it has to stay below them. The jitter source returns 0.0 to make each pause exact.
struct Fixture {
  std::shared_ptr<scriptedClient> client = std::make_shared<scriptedClient>();
  std::shared_ptr<testing_support::FixedClock> clock =
      std::make_shared<testing_support::FixedClock>(timex::Clock::WallTime(std::chrono::seconds(1797500000)));
  std::shared_ptr<TestSyncService> service =
      NewTestSyncService(client, RetryParts{clock, [] { return 0.0; }}, /*longest_ids_text=*/13);

  // This equals the total of the pauses only as long as the clock starts at Instant{} and nothing
  // but a pause moves it.
  std::chrono::nanoseconds Slept() const { return clock->Now() - timex::Clock::Instant{}; }
};

TEST(TestSyncServiceTest, WhichFailuresAreTriedAgain) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool create;  // POST instead of DELETE
    bool ok;
    size_t calls;
  };
  // The sixth answer of the "gives up" case is a 200 that must stay unused: five calls and a
  // failure show that no further try is made. Creates are held to a stricter rule than deletes,
  // because after a lost answer or a 502 the POST may already have taken effect, and sending it
  // again could store the test twice.
  const Case cases[] = {
      {"503 then success", {{503}, {200}}, false, true, 2},
      {"no answer then success", {{0}, {200}}, false, true, 2},
      {"400 stops at once", {{400}}, false, false, 1},
      {"404 stops at once", {{404}}, false, false, 1},
      {"gives up after five tries", {{502}, {502}, {502}, {502}, {502}, {200}}, false, false, 5},
      {"a create is retried on 503", {{503}, {200}}, true, true, 2},
      {"a create is retried on 429", {{429}, {200}}, true, true, 2},
      {"a create is not retried without an answer", {{0}, {200}}, true, false, 1},
      {"a create is not retried on 502", {{502}, {200}}, true, false, 1},
  };
  for (const Case& c : cases) {
    // A new fixture for each case starts the call count and the script afresh.
    Fixture f;
    f.client->answers.assign(c.answers.begin(), c.answers.end());
    const bool ok = c.create ? f.service->CreateTest(Context::Background(), TestDefinition{}).ok()
                             : f.service->DeleteTests(Context::Background(), {7}).ok();
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(f.client->calls.size(), c.calls) << c.name;
  }
}

TEST(TestSyncServiceTest, PausesGrowAndHonourRetryAfter) {
  Fixture f;
  f.client->answers = {{503}, {503}, {200}};
  ASSERT_TRUE(f.service->DeleteTests(Context::Background(), {1}).ok());
  // Jitter 0: the lower half of 2 s, then of 4 s.
  EXPECT_EQ(f.Slept(), std::chrono::seconds(1) + std::chrono::seconds(2));

  // The 30 s asked for replace the computed pause, which would have been 1 s here, and are not
  // added to it.
  Fixture g;
  g.client->answers = {{429, "30"}, {200}};
  ASSERT_TRUE(g.service->DeleteTests(Context::Background(), {1}).ok());
  EXPECT_EQ(g.Slept(), std::chrono::seconds(30));

  // A Retry-After that is too long ends the call with a failure at once, and the 200 behind it is
  // never fetched.
  Fixture h;
  h.client->answers = {{503, "3600"}, {200}};
  EXPECT_FALSE(h.service->DeleteTests(Context::Background(), {1}).ok());
  EXPECT_EQ(h.client->calls.size(), 1u) << "an hour is not waited for";
}

TEST(TestSyncServiceTest, LongIDListsAreSplit) {
  EXPECT_EQ(SplitIDs({1, 22, 333}, 100), std::vector<std::string>({"1,22,333"}));
  // "1234,5678" takes 9 characters, and ",9012" would make it 14, over the limit of 13, so a new
  // text begins. No ID is cut in two.
  EXPECT_EQ(SplitIDs({1234, 5678, 9012, 3456}, 13), std::vector<std::string>({"1234,5678", "9012,3456"}));
  // No IDs give no texts at all, not one empty text.
  EXPECT_TRUE(SplitIDs({}, 13).empty());

  Fixture f;
  // The second part is answered with 404 and the whole lookup still succeeds. A delete differs:
  // there a 404 is a failure.
  f.client->answers = {{200}, {404}};
  Result<std::map<int64_t, jsonx::Value>> found = f.service->GetTests(Context::Background(), {1234, 5678, 9012});
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(f.client->calls, std::vector<std::string>({"GET 1234,5678", "GET 9012"}));
}

// The definition sent is empty, so the id and name can only come from the envelope that
// scriptedClient::CreateTest fills in.
TEST(TestSyncServiceTest, CreateHandsBackTheStoredTest) {
  Fixture f;
  Result<jsonx::Value> stored = f.service->CreateTest(Context::Background(), TestDefinition{});
  ASSERT_TRUE(stored.ok()) << stored.error().Message();
  EXPECT_EQ(stored->Find("id")->AsNumber(), 42);
  EXPECT_EQ(stored->Find("name")->AsString(), "stored");
}

}  // namespace
}  // namespace ml::service::testsascode
