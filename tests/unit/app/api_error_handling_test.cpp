// Reporting of failed API calls and the client provider.
#include <gtest/gtest.h>

#include "internal/api/client_provider.h"
#include "internal/api/error_handling.h"
#include "internal/log/logger.h"

namespace ml::api {
namespace {

using Envelope = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestPostResponse;

// Collects what the error handler logs. The log level is left as Reset sets it, so debug lines
// stay hidden unless a test raises it.
class ErrorHandlingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::Instance().Reset();
    log::Instance().SetSink([this](std::string_view line) { lines_.emplace_back(line); });
  }
  // The sink points into this fixture and has to go before the fixture does.
  void TearDown() override {
    log::Instance().SetSink(nullptr);
    log::Instance().Reset();
  }

  // Runs HandleAPIError for an answer with this status and body; returns whether
  // the receiver was called and what it got.
  std::pair<bool, std::optional<Envelope>> Handle(int status, const std::string& body) {
    apiclient::HttpResponse response;
    response.status_code = status;
    response.status = std::to_string(status);
    response.body = body;
    // The error is built from the same body and status as the response, as a failed call would
    // deliver them; a plain error would be ignored by the handler.
    Error error = apiclient::NewGenericOpenAPIError(body, response.status);
    bool called = false;
    std::optional<Envelope> got;
    HandleAPIError<Envelope>(error, response, apiclient::Nullable<Envelope>(), [&](const Envelope* envelope) {
      called = true;
      // The envelope is copied so that the test can look at it after the handler returns. A null
      // pointer is a valid argument and leaves got empty.
      if (envelope != nullptr) got = *envelope;
      // Passes the messages on as a real receiver would; without an envelope there is no list and
      // nothing is logged.
      LogMessageModelErrorMessages(envelope ? envelope->Errors : std::nullopt);
    });
    return {called, got};
  }

  std::vector<std::string> lines_;
};

// An entry whose message is null still produces a line with empty text, so three errors give three
// lines in the order of the body.
TEST_F(ErrorHandlingTest, EnvelopeMessagesLoggedInOrder) {
  auto [called, got] = Handle(
      400, R"({"completed":false,"errors":[{"id":"a","message":"first"},{"message":null},{"message":"third"}]})");
  EXPECT_TRUE(called);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->Completed, std::optional<bool>(false));
  EXPECT_EQ(lines_, (std::vector<std::string>{"Error: API Error: first\n", "Error: API Error: \n",
                                              "Error: API Error: third\n"}));
}

// An empty body and a body of "null" differ: the first never reaches the receiver, the second
// parses and does. HTML fails to parse, so it is reported in the log together with the body, and
// the receiver is not called.
TEST_F(ErrorHandlingTest, BodyKinds) {
  struct Case {
    int status;
    std::string body;
    bool called;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {404, "", false, {}},
      {404, "null", true, {}},
      {502, "<html>oops</html>", false, {"*Error parsing error response body: "}},
      // a 500 answer is only logged at debug level
      {500, R"({"errors":[{"message":"boom"}]})", false, {}},
  };
  for (const auto& c : cases) {
    // All cases share one fixture, so lines of the previous case would otherwise be counted again.
    lines_.clear();
    auto [called, got] = Handle(c.status, c.body);
    EXPECT_EQ(called, c.called) << c.body;
    ASSERT_EQ(lines_.size(), c.lines.size()) << c.body;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // Cutting off the first character removes the * from the expected text, and the rest is
      // searched for anywhere in the line.
      EXPECT_NE(lines_[i].find(c.lines[i].substr(1)), std::string::npos) << lines_[i];
      // This text is fixed because the HTML case is the only one that expects a line.
      EXPECT_NE(lines_[i].find("\n Body: <html>oops</html>"), std::string::npos) << lines_[i];
    }
  }
}

TEST(BodyForLogTest, ALargeBodyIsCutAndSaysHowMuchWasLeftOut) {
  const size_t kept = size_t{64} << 10;
  EXPECT_EQ(BodyForLog(std::string(kept, 'x')), std::string(kept, 'x'));  // up to the cut, whole
  EXPECT_EQ(BodyForLog(std::string(kept + 10, 'x')), std::string(kept, 'x') + "... (10 more bytes)");
  // Never inside a character: a two-byte one across the cut goes whole to what is left out.
  const std::string wide = std::string(kept - 1, 'x') + "\xc3\xa9" + "tail";
  EXPECT_EQ(BodyForLog(wide), std::string(kept - 1, 'x') + "... (6 more bytes)");
  // Secrets are masked before the cut.
  const std::string secret = R"({"password":"pw-9","zpad":")" + std::string(kept, 'p') + R"("})";
  const std::string logged = BodyForLog(secret);
  EXPECT_EQ(logged.rfind(R"({"password":"REDACTED","zpad":"ppp)", 0), 0u) << logged.substr(0, 60);
  EXPECT_NE(logged.find(" more bytes)"), std::string::npos);
}

// At debug level the body of a 500 answer is logged after passing through the redaction: JSON
// loses its password value, while plain text has no keys to mask and appears as it is.
TEST_F(ErrorHandlingTest, ServerErrorBodyAtDebugWithSecretsMasked) {
  log::ConfigureLogging(2);
  Handle(500, R"({"password":"pw-9","x":1})");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find(R"([DBG] Internal server error, Response body: {"password":"REDACTED","x":1})"),
            std::string::npos)
      << lines_[0];
  lines_.clear();
  Handle(500, "plain text");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("Internal server error, Response body: plain text\n"), std::string::npos);
}

// The handler acts only on errors that carry an API answer. No error at all and a network error
// such as a refused connection both return without a call to the receiver and without a log line,
// so reporting these is left to the caller.
TEST_F(ErrorHandlingTest, NoErrorOrNonGenericError) {
  bool called = false;
  auto receiver = [&](const Envelope*) { called = true; };
  HandleAPIError<Envelope>(Error(), std::nullopt, {}, receiver);
  HandleAPIError<Envelope>(Error::New("dial tcp: refused"), std::nullopt, {}, receiver);
  EXPECT_FALSE(called);
  EXPECT_TRUE(lines_.empty());
}

TEST(ClientProviderTest, StoresTokenAndClient) {
  auto cfg = apiclient::NewConfiguration();
  auto ctx = SetNewAPIContext(Context::Background(), types::SecretString("tok"), cfg);
  ASSERT_TRUE(ctx.ok());
  // The token is stored as a plain std::string and has to be read with exactly that type.
  const auto* token = ctx->Value<std::string>(apiclient::ContextAccessToken);
  ASSERT_NE(token, nullptr);
  EXPECT_EQ(*token, "tok");
  auto client = GetAPIClient(*ctx);
  ASSERT_TRUE(client.ok());
  // Compares with the configuration passed in, so the client must use that one and not a fresh
  // default.
  EXPECT_EQ((*client)->GetConfig(), cfg);
}

TEST(ClientProviderTest, Failures) {
  // A default-constructed Context is null and cannot hold values, unlike Background(), which is
  // empty but can be extended. Storing the client in it is therefore refused.
  auto nil = SetNewAPIContext(Context(), types::SecretString("tok"), apiclient::NewConfiguration());
  ASSERT_FALSE(nil.ok());
  EXPECT_EQ(nil.error().Message(), "context is nil");

  // the same text under another package's key is not the client
  Context other = Context::Background().WithValue(ContextKey{"apiclient", "apiClient"},
                                                  apiclient::NewAPIClient(apiclient::NewConfiguration()));
  // A null context, an empty one and one with a client under a foreign key all give the same
  // error, so callers need a single check.
  for (const Context& ctx : {Context(), Context::Background(), other}) {
    auto client = GetAPIClient(ctx);
    ASSERT_FALSE(client.ok());
    EXPECT_EQ(client.error().Message(), "API client not found in context");
  }
}

}  // namespace
}  // namespace ml::api
