// Reading a node's result answer, and the pause after passing failures.
#include <gtest/gtest.h>

#include <string>

#include "internal/usecase/instanttest/backoff.h"
#include "internal/usecase/instanttest/poll_verdict.h"

namespace ml::usecase::instanttest {
namespace {

using namespace std::chrono_literals;
using report::NodeResult;

// Puts the data inside a completed envelope and runs it through the real decoder, so the cases
// exercise field decoding as well as classification. If decoding fails, the test is marked failed
// and nullopt is returned, which the classifier reads as pending.
std::optional<api::instanttest::ResultsResponse> Answer(const std::string& data) {
  auto decoded = apiclient::Decode<api::instanttest::ResultsResponse>(R"({"completed":true,"data":)" + data + "}");
  EXPECT_TRUE(decoded.ok()) << data;
  return decoded.ok() ? std::optional(*decoded) : std::nullopt;
}

TEST(NodeOutcomeTest, ClassifiesAnswers) {
  struct Case {
    const char* data;
    NodeResult result;
    const char* reason;
  };
  // Status words are matched without regard to case, inner spaces or surrounding blanks. A status
  // that is neither running nor failing needs a record before the node passes. Among errors,
  // errorMessage wins over primaryErrorData, whose reason is its message, then its name, then
  // "error 12" built from the id. An id of 0 or null means no error, and isWarning true lets the
  // node pass, while a missing isWarning counts as a real error.
  const Case cases[] = {
      {R"({"instantTestStatus":"Queued"})", NodeResult::kPending, ""},
      {R"({"instantTestStatus":"in progress","instantTestRecord":{"id":1}})", NodeResult::kPending, ""},
      {R"({"instantTestStatus":"INPROGRESS","instantTestRecord":{"id":1}})", NodeResult::kPending, ""},
      {R"({"instantTestStatus":" running "})", NodeResult::kPending, ""},
      {R"({"instantTestStatus":"Completed"})", NodeResult::kPending, ""},  // no record yet
      {R"({})", NodeResult::kPending, ""},
      {R"({"instantTestStatus":"Completed","instantTestRecord":{"id":1}})", NodeResult::kPassed, ""},
      {R"({"instantTestStatus":null,"instantTestRecord":{"id":1,"errorMessage":null}})", NodeResult::kPassed, ""},
      {R"({"instantTestRecord":{"errorMessage":"DNS failure"}})", NodeResult::kFailed, "DNS failure"},
      {R"({"instantTestStatus":"Failed","instantTestRecord":{"id":1}})", NodeResult::kFailed,
       "instant test status Failed"},
      // A status that ends the run ends the node, record or not.
      {R"({"instantTestStatus":"cancelled"})", NodeResult::kFailed, "instant test status cancelled"},
      {R"({"instantTestStatus":"Canceled","instantTestRecord":{}})", NodeResult::kFailed,
       "instant test status Canceled"},
      {R"({"instantTestStatus":"Timed out","instantTestRecord":{}})", NodeResult::kFailed,
       "instant test status Timed out"},
      {R"({"instantTestStatus":"TimedOut","instantTestRecord":{}})", NodeResult::kFailed,
       "instant test status TimedOut"},
      {R"({"instantTestStatus":"Timeout"})", NodeResult::kFailed, "instant test status Timeout"},
      {R"({"instantTestStatus":"error"})", NodeResult::kFailed, "instant test status error"},
      {R"({"instantTestRecord":{"primaryErrorData":{"id":12,"message":"Socket error"}}})", NodeResult::kFailed,
       "Socket error"},
      {R"({"instantTestRecord":{"primaryErrorData":{"id":12,"name":"Timeout"}}})", NodeResult::kFailed, "Timeout"},
      {R"({"instantTestRecord":{"primaryErrorData":{"id":12}}})", NodeResult::kFailed, "error 12"},
      {R"({"instantTestRecord":{"primaryErrorData":{"id":12,"isWarning":true,"message":"slow"}}})", NodeResult::kPassed,
       ""},
      {R"({"instantTestRecord":{"primaryErrorData":{"id":12,"isWarning":false}}})", NodeResult::kFailed, "error 12"},
      {R"({"instantTestRecord":{"primaryErrorData":{"id":0,"message":"none"}}})", NodeResult::kPassed, ""},
      {R"({"instantTestRecord":{"primaryErrorData":{"id":null}}})", NodeResult::kPassed, ""},
      {R"({"instantTestRecord":{"errorMessage":"first","primaryErrorData":{"id":3,"message":"second"}}})",
       NodeResult::kFailed, "first"},
  };
  for (const Case& c : cases) {
    NodeOutcome outcome = ClassifyNodeResult(Answer(c.data));
    EXPECT_EQ(outcome.result, c.result) << c.data;
    EXPECT_EQ(outcome.failure_reason, c.reason) << c.data;
  }
  // No decoded answer at all says nothing about the node, so it stays pending rather than failing.
  EXPECT_EQ(ClassifyNodeResult(std::nullopt).result, NodeResult::kPending);
  // The raw status and message are kept beside the verdict: a "Completed" status with an error
  // message still fails, and both texts remain available to a caller.
  NodeOutcome failed = ClassifyNodeResult(Answer(R"({"instantTestStatus":"Completed",
      "instantTestRecord":{"errorMessage":"DNS failure"}})"));
  EXPECT_EQ(failed.instant_test_status, "Completed");
  EXPECT_EQ(failed.error_message, "DNS failure");
}

TEST(BackoffTest, DoublesFromTheIntervalUpToAMinuteWithJitter) {
  struct Case {
    int failures;
    std::chrono::nanoseconds interval;
    double jitter;
    std::chrono::nanoseconds want;
  };
  // The expected pauses fit a window of interval × 2^failures, capped at 60s, in which jitter
  // picks a point between the half and the whole, never below the interval. Three failures at 5s
  // give a 40s window, so jitter 1.0 waits 40s. Thirty failures reach the cap: 30s at jitter 0,
  // 60s at jitter 1. An interval of 50s lifts the 30s half to 50s, and 90s stays 90s despite the
  // cap. Jitter 7.0 acts as 1.0, and 200 failures must not overflow the doubling.
  const Case cases[] = {
      {1, 5s, 0.0, 5s},   {1, 5s, 0.5, 7500ms}, {1, 5s, 1.0, 10s},  {2, 5s, 0.0, 10s},    {3, 5s, 1.0, 40s},
      {4, 5s, 1.0, 60s},  {30, 5s, 1.0, 60s},   {30, 5s, 0.0, 30s}, {1, 10ms, 0.0, 10ms}, {1, 50s, 0.0, 50s},
      {1, 90s, 1.0, 90s}, {1, 90s, 0.0, 90s},   {1, 5s, 7.0, 10s},  {200, 1ms, 1.0, 60s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackoffPause(c.failures, c.interval, c.jitter), c.want)
        << c.failures << " failures, interval " << c.interval.count() << ", jitter " << c.jitter;
  }
  const JitterSource random = NewRandomJitter();
  // A hundred draws check the half-open range, 0 included and 1 excluded, that the pause
  // calculation expects of its source.
  for (int i = 0; i < 100; ++i) {
    const double j = random();
    EXPECT_GE(j, 0.0);
    EXPECT_LT(j, 1.0);
  }
}

TEST(BackoffTest, TransientStatuses) {
  // Code 0 stands for a request that got no HTTP answer. Being a 5xx is not enough to count as
  // transient: 501 and 505 are in the list below because asking again would not change them.
  for (int code : {0, 429, 500, 502, 503, 504}) EXPECT_TRUE(IsTransientStatus(code)) << code;
  for (int code : {200, 400, 401, 403, 404, 409, 501, 505}) EXPECT_FALSE(IsTransientStatus(code)) << code;
}

// The wait's table: what each kind of answer means for the node.
TEST(PollVerdictTest, ReadsEveryKindOfAnswer) {
  // Builds a poll that got an answer: the envelope is filled and the error left unset.
  auto answered = [](const char* data) {
    api::instanttest::ResultsPoll poll;
    poll.envelope = Answer(data);
    poll.status_code = 200;
    return poll;
  };
  // Builds a poll without an envelope, only a code and an error. The optional pause is the one the
  // service asked for.
  auto failed = [](int code, std::optional<std::chrono::nanoseconds> asked = std::nullopt) {
    api::instanttest::ResultsPoll poll;
    poll.status_code = code;
    poll.error = Error::New(code == 0 ? "connection refused" : "failed");
    poll.asked_pause = asked;
    return poll;
  };
  struct Case {
    const char* name;
    api::instanttest::ResultsPoll poll;
    bool not_reported_yet;
    PollVerdict verdict;
  };
  // The flag matters for a 404 alone: while the node has not been reported yet it means "not there
  // so far" and the wait goes on, otherwise it stops the wait. A 401 stops it even with the flag
  // set, since repeating the request with the same credentials would not help.
  const Case cases[] = {
      {"pending status", answered(R"({"instantTestStatus":"Running"})"), false, PollVerdict::kPending},
      {"no record yet", answered(R"({"instantTestStatus":"Completed"})"), false, PollVerdict::kPending},
      {"passed", answered(R"({"instantTestStatus":"Completed","instantTestRecord":{"id":1}})"), false,
       PollVerdict::kPassed},
      {"error message", answered(R"({"instantTestRecord":{"id":1,"errorMessage":"down"}})"), false,
       PollVerdict::kFailed},
      {"failed status", answered(R"({"instantTestStatus":"Timeout"})"), false, PollVerdict::kFailed},
      {"404 before the first answer", failed(404), true, PollVerdict::kPending},
      {"404 otherwise", failed(404), false, PollVerdict::kStop},
      {"no answer", failed(0), false, PollVerdict::kRetry},
      {"503", failed(503), false, PollVerdict::kRetry},
      {"401", failed(401), true, PollVerdict::kStop},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadPoll(c.poll, c.not_reported_yet).verdict, c.verdict) << c.name;
  }
  // The pause the service asked for must come through unchanged beside the retry verdict, so that
  // the wait can honour 40s instead of only its own backoff.
  const PollReading asked = ReadPoll(failed(429, 40s), false);
  EXPECT_EQ(asked.verdict, PollVerdict::kRetry);
  EXPECT_EQ(asked.asked_pause, std::optional<std::chrono::nanoseconds>(40s));
  // The reading also carries the classified outcome, so a caller gets the failure reason without
  // classifying the answer a second time.
  EXPECT_EQ(ReadPoll(answered(R"({"instantTestRecord":{"id":1,"errorMessage":"down"}})"), false).outcome.failure_reason,
            "down");
}

}  // namespace
}  // namespace ml::usecase::instanttest
