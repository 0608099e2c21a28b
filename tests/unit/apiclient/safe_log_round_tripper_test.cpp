// The redacting transport: what reaches the log and what reaches the wire.
#include "internal/httpx/safe_log_round_tripper.h"

#include <gtest/gtest.h>

#include "internal/log/logger.h"
#include "internal/redact/redact.h"

namespace ml::httpx {
namespace {

using apiclient::HttpRequest;
using apiclient::HttpResponse;
using redact::isSensitiveKey;
using redact::kSensitiveJSONKeys;
using redact::redactJSON;

// The whole key has to match, in any case: "mypassword" and "passwordIds" contain a sensitive word
// but stay visible.
TEST(RedactTest, SensitiveKeys) {
  const std::pair<const char*, bool> cases[] = {
      {"password", true},     {"Password", true},    {"PASSPHRASE", true}, {"passPhrase", true},
      {"passwordIds", false}, {"mypassword", false}, {"", false},
  };
  for (const auto& [key, want] : cases) EXPECT_EQ(isSensitiveKey(key, kSensitiveJSONKeys), want) << key;
}

TEST(RedactTest, Bodies) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"not json {password: x}", "not json {password: x}"},
      {R"({"b":1, "a":{"Password":"s","passwordIds":[5,6]}})",
       R"({"a":{"Password":"REDACTED","passwordIds":[5,6]},"b":1})"},
      {R"([{"x":[{"passphrase":{"deep":1}}]},{"password":918273645}])",
       R"([{"x":[{"passphrase":"REDACTED"}]},{"password":"REDACTED"}])"},
      {R"({"t":"a<b & c>d"})", R"({"t":"a\u003cb \u0026 c\u003ed"})"},
      {"42", "42"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(redactJSON(in, kSensitiveJSONKeys), want) << in;
}

// Records what the real transport received and answers with a fixed response.
class FakeTransport : public apiclient::RoundTripper {
 public:
  // The request is copied before the failure check, so a send that fails is recorded as well.
  Result<HttpResponse> RoundTrip(HttpRequest& request) override {
    sent.push_back(request);
    if (fail) return Error::New("Get \"http://x\": connection refused");
    return answer;
  }
  std::vector<HttpRequest> sent;
  HttpResponse answer;
  bool fail = false;
};

class SafeLogTest : public ::testing::Test {
 protected:
  // The logger is one object shared by the whole process, so each test starts from a reset one and
  // collects its lines through its own sink. Level 2 lets debug lines through, which the dumps
  // need.
  void SetUp() override {
    log::Instance().Reset();
    log::Instance().SetSink([this](std::string_view line) { lines_.emplace_back(line); });
    log::ConfigureLogging(2);
    fake_ = std::make_shared<FakeTransport>();
    fake_->answer.status_code = 200;
    fake_->answer.status = "200 OK";
    fake_->answer.proto = "HTTP/1.1";
    // Set-Cookie appears twice so that a filter removing just the first one is caught. Both values
    // contain "cookie-val", which lets one search cover them.
    fake_->answer.headers = {{"Content-Type", "application/json"},
                             {"Set-Cookie", "sid=cookie-val-1; Path=/"},
                             {"X-Trace-Marker", "keep-me"},
                             {"Set-Cookie", "theme=cookie-val-2"}};
    fake_->answer.body = R"({"data":{"password":"resp-pw"},"passwordIds":[4,5]})";
    request_.method = "POST";
    request_.url = "http://127.0.0.1:9/api/v4/tests?objectDetails=true";
    request_.headers = {{"Content-Type", "application/json"},
                        {"User-Agent", "Marrowlake-CLI/1.0.0"},
                        {"Authorization", "Bearer tok-secret"},
                        {"Cookie", "c=1"}};
    // passwordIds sits next to password to show that masking goes by exact key and leaves the rest
    // of the body readable.
    request_.body = R"({"authentication":{"password":"auth-secret","passwordIds":[7]},"name":"n"})";
  }
  // The sink captures this fixture, so it must be detached before the fixture is destroyed; a
  // later log line would otherwise write into freed memory.
  void TearDown() override {
    log::Instance().SetSink(nullptr);
    log::Instance().Reset();
  }

  // Joins every line, so a search for a secret covers the request and the response dump together.
  std::string AllLog() const {
    std::string all;
    for (const auto& l : lines_) all += l;
    return all;
  }

  std::vector<std::string> lines_;
  std::shared_ptr<FakeTransport> fake_;
  HttpRequest request_;
};

TEST_F(SafeLogTest, RequestDumpWithoutCredentialsButSentWithThem) {
  SafeLogRoundTripper rt(fake_, true);
  auto response = rt.RoundTrip(request_);
  ASSERT_TRUE(response.ok());

  ASSERT_EQ(fake_->sent.size(), 1u);
  // Redaction must work on a copy: the wire still gets the token and the unmasked body, or the
  // server would refuse the call.
  EXPECT_EQ(apiclient::HeaderValue(fake_->sent[0].headers, "Authorization"), "Bearer tok-secret");
  EXPECT_EQ(*fake_->sent[0].body, *request_.body);

  // One call logs exactly two lines, the request at index 0 and the response at index 1.
  ASSERT_EQ(lines_.size(), 2u);
  const std::string& dump = lines_[0];
  const std::string masked = R"({"authentication":{"password":"REDACTED","passwordIds":[7]},"name":"n"})";
  EXPECT_NE(dump.find("[HTTP Request]:\nPOST /api/v4/tests?objectDetails=true HTTP/1.1\r\nHost: 127.0.0.1:9\r\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("User-Agent: Marrowlake-CLI/1.0.0\r\n"), std::string::npos);
  // The dumped Content-Length is the size of the masked body, not of the one sent, so the dump is
  // consistent in itself.
  EXPECT_NE(dump.find("Content-Length: " + std::to_string(masked.size()) + "\r\n\r\n" + masked + "\n"),
            std::string::npos)
      << dump;
  EXPECT_EQ(AllLog().find("tok-secret"), std::string::npos);
  EXPECT_EQ(AllLog().find("Cookie: c=1"), std::string::npos);
  EXPECT_EQ(AllLog().find("auth-secret"), std::string::npos);
}

// Body and cookies are treated differently: the body is masked in the log alone and reaches the
// caller unchanged, whereas Set-Cookie is taken out of the returned response as well.
TEST_F(SafeLogTest, ResponseDumpMaskedCallerGetsBodyAsReceived) {
  SafeLogRoundTripper rt(fake_, true);
  auto response = rt.RoundTrip(request_);
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(response->body, fake_->answer.body);
  EXPECT_FALSE(apiclient::HasHeader(response->headers, "Set-Cookie"));

  ASSERT_EQ(lines_.size(), 2u);
  const std::string& dump = lines_[1];
  EXPECT_NE(dump.find("[DBG] [HTTP Response]:\nHTTP/1.1 200 OK\r\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("X-Trace-Marker: keep-me\r\n"), std::string::npos);
  EXPECT_NE(dump.find(R"({"data":{"password":"REDACTED"},"passwordIds":[4,5]})"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("cookie-val"), std::string::npos);
  EXPECT_EQ(dump.find("resp-pw"), std::string::npos);
}

// Without JSON there are no keys to mask, so the HTML page appears as it came, including its
// {password: x}. The request has no body here, and its dump therefore has no Content-Length line.
TEST_F(SafeLogTest, NonJsonBodiesLoggedAsReceived) {
  fake_->answer.status_code = 502;
  fake_->answer.status = "502 Bad Gateway";
  fake_->answer.body = "<html>Bad gateway &amp; {password: x}</html>";
  request_.body.reset();
  request_.method = "GET";
  SafeLogRoundTripper rt(fake_, true);
  ASSERT_TRUE(rt.RoundTrip(request_).ok());
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_NE(lines_[0].find("GET /api/v4/tests?objectDetails=true HTTP/1.1\r\n"), std::string::npos);
  EXPECT_EQ(lines_[0].find("Content-Length"), std::string::npos);
  EXPECT_NE(lines_[1].find("HTTP/1.1 502 Bad Gateway\r\n"), std::string::npos);
  EXPECT_NE(lines_[1].find("\r\n\r\n<html>Bad gateway &amp; {password: x}</html>"), std::string::npos);
}

// With the flag off the request is passed on once and nothing is written, although the logger
// itself is at debug level.
TEST_F(SafeLogTest, DebugOffOnlyForwards) {
  SafeLogRoundTripper rt(fake_, false);
  auto response = rt.RoundTrip(request_);
  ASSERT_TRUE(response.ok());
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(fake_->sent.size(), 1u);
}

// The transport's own flag is not enough: at level 1 the logger holds back the dumps while the
// call still succeeds.
TEST_F(SafeLogTest, LoggerBelowDebugWritesNothing) {
  log::Instance().Reset();
  log::ConfigureLogging(1);
  SafeLogRoundTripper rt(fake_, true);
  ASSERT_TRUE(rt.RoundTrip(request_).ok());
  EXPECT_TRUE(lines_.empty());
}

// The request is dumped before it is sent, so a refused connection leaves one line and no response
// dump. The transport's error reaches the caller unchanged.
TEST_F(SafeLogTest, SendFailureReturnedAfterRequestDump) {
  fake_->fail = true;
  SafeLogRoundTripper rt(fake_, true);
  auto response = rt.RoundTrip(request_);
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().Message(), "Get \"http://x\": connection refused");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].find("[HTTP Response]"), std::string::npos);
}

// The client wraps its transport in the redacting one in both modes; the argument only sets the
// Debug flag.
TEST(SafeLogClientTest, UsesRedactingTransport) {
  auto client = NewSafeLogClient(true);
  auto* rt = dynamic_cast<SafeLogRoundTripper*>(client->transport.get());
  ASSERT_NE(rt, nullptr);
  EXPECT_TRUE(rt->Debug);
  EXPECT_NE(rt->Proxied, nullptr);
  // The temporary client lives until the end of this expression, so the pointer taken from it is
  // still valid when Debug is read.
  EXPECT_FALSE(dynamic_cast<SafeLogRoundTripper*>(NewSafeLogClient(false)->transport.get())->Debug);
}

}  // namespace
}  // namespace ml::httpx
