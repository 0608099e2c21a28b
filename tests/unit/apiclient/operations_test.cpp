// The nine operations against a loopback server: the exact request bytes and
// how each kind of answer comes back.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "apiclient/api_instanttest.h"
#include "apiclient/api_scheduledtest.h"
#include "apiclient/client.h"
#include "internal/httpx/safe_log_round_tripper.h"
#include "internal/log/logger.h"
#include "unit/apiclient/loopback_server.h"

namespace ml::apiclient {
namespace {

using ml::testing::CannedResponse;
using ml::testing::Completed;
using ml::testing::LoopbackServer;

// Each test gets its own server and client. The server is declared first, so it is destroyed last,
// and its destructor then fails the test if an answer was left over or a request came unexpected.
class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_ = NewConfiguration();
    // The base URL already ends in /api, which is why the targets expected below start with
    // /api/v4.
    cfg_->Servers = ServerConfigurations{ServerConfiguration{server_.BaseURL(), "", {}}};
    cfg_->UserAgent = "Marrowlake-CLI/1.0.0";
    client_ = NewAPIClient(cfg_);
    // The token travels in the context and not in the configuration, so a test can leave it out or
    // change it for a single call.
    ctx_ = Context::Background().WithValue(ContextAccessToken, std::string("tok-123"));
  }

  LoopbackServer server_;
  std::shared_ptr<Configuration> cfg_;
  std::shared_ptr<APIClient> client_;
  Context ctx_;
};

TEST_F(OperationsTest, GetSendsEscapedSegmentAndFixedHeaders) {
  server_.Queue(Completed());
  auto api = client_->TestAPI();
  // The ids form a single path segment. The slash becomes %2F and the comma %2C; a bare slash
  // would split the segment and address another path.
  auto result = api->V4TestsTestIdsGet(ctx_, "1/2,3").ShowInheritedProperties(false).Execute();
  ASSERT_FALSE(result.error) << result.error.Message();
  ASSERT_TRUE(result.model.has_value());
  EXPECT_TRUE(result.model->Completed.value_or(false));

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/api/v4/tests/1%2F2%2C3?showInheritedProperties=false");
  EXPECT_EQ(r.Header("Accept"), "application/json");
  EXPECT_EQ(r.Header("User-Agent"), "Marrowlake-CLI/1.0.0");
  EXPECT_EQ(r.Header("Authorization"), "Bearer tok-123");
  // A request without a body must not announce a type for one.
  EXPECT_FALSE(r.HasHeader("Content-Type"));
  EXPECT_TRUE(r.body.empty());
}

TEST_F(OperationsTest, WithoutContextNoBearerAndNoQueryWhenUnset) {
  server_.Queue(Completed());
  // An empty context carries no token, so no Authorization header is made. The query setter is not
  // called either, and the target must then end without a question mark.
  auto result = client_->TestAPI()->V4TestsTestIdsGet(Context(), "7").Execute();
  ASSERT_FALSE(result.error) << result.error.Message();
  auto r = server_.Requests().at(0);
  EXPECT_EQ(r.target, "/api/v4/tests/7");
  EXPECT_FALSE(r.HasHeader("Authorization"));
}

TEST_F(OperationsTest, DefaultHeadersAreAdded) {
  server_.Queue(Completed());
  // The header is added after the client was built and still has to reach the request, so the
  // client must go on reading the shared configuration.
  cfg_->AddDefaultHeader("X-Extra", "1");
  ASSERT_FALSE(client_->TestAPI()->V4TestsTestIdsDelete(ctx_, "5").Execute().error);
  auto r = server_.Requests().at(0);
  EXPECT_EQ(r.method, "DELETE");
  EXPECT_EQ(r.target, "/api/v4/tests/5");
  EXPECT_EQ(r.Header("X-Extra"), "1");
}

// A control character in any header field would end the field early and let
// the rest arrive as a header of its own: such a request is never sent, and
// the error names the field but never shows its value.
TEST_F(OperationsTest, HeaderFieldsThatWouldBreakTheRequestAreNotSent) {
  struct Case {
    const char* name;
    std::string token;
    std::string user_agent;
    std::map<std::string, std::string> default_headers;
    const char* error;  // part of the error, or null when the request goes out
  };
  // The NUL case passes its length, 7, because a string built from the bare literal would stop
  // after "se". The last case marks the other side of the rule: blanks, bytes above 0x7F and an
  // empty value are allowed and the request is sent.
  const Case cases[] = {
      {"token with CR LF", "secret\r\nX-Injected: 1", "UA", {}, "invalid value for header Authorization"},
      {"token with a line feed at the end", "secret\n", "UA", {}, "invalid value for header Authorization"},
      {"token with NUL", std::string("se\0cret", 7), "UA", {}, "control character"},
      {"token with a tab", "se\tcret", "UA", {}, "control character"},
      {"token with DEL", "secret\x7f", "UA", {}, "control character"},
      {"user agent with a line break", "tok", "UA\r\nX: 1", {}, "invalid value for header User-Agent"},
      {"default header value", "tok", "UA", {{"X-Extra", "a\nb"}}, "invalid value for header X-Extra"},
      {"default header name", "tok", "UA", {{"X Extra", "a"}}, "invalid header field name \"X Extra\""},
      {"empty default header name", "tok", "UA", {{"", "a"}}, "invalid header field name \"\""},
      {"blanks and other bytes are fine", "a b\xC3\xA9", "UA (x; y)", {{"X-Empty", ""}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one server whose record keeps growing, so each compares with the count
    // before its own call and not with zero or one.
    const size_t sent_before = server_.Requests().size();
    cfg_->UserAgent = c.user_agent;
    // Assigning the whole map drops the header of the previous case, which would otherwise make
    // the next one fail for the wrong reason.
    cfg_->DefaultHeader = c.default_headers;
    Context ctx = Context::Background().WithValue(ContextAccessToken, c.token);
    // Only the case that is sent gets an answer. One queued for a refused request would stay in
    // the queue and be taken by a later case or reported when the server goes.
    if (c.error == nullptr) server_.Queue(Completed());
    auto result = client_->TestAPI()->V4TestsTestIdsGet(ctx, "1").Execute();
    if (c.error == nullptr) {
      ASSERT_FALSE(result.error) << result.error.Message();
      EXPECT_EQ(server_.Requests().size(), sent_before + 1);
      continue;
    }
    ASSERT_TRUE(result.error);
    EXPECT_NE(result.error.Message().find(c.error), std::string::npos) << result.error.Message();
    // The message may end up in a terminal or a log, so the token must not appear in it.
    EXPECT_EQ(result.error.Message().find("secret"), std::string::npos) << result.error.Message();
    EXPECT_EQ(server_.Requests().size(), sent_before);
  }
}

TEST_F(OperationsTest, EnumerationSwitchesSortedAndFalseSent) {
  server_.Queue(Completed());
  // The setters are called in a different order from the expected query, which is sorted by name:
  // displayTestType, dnsQueryType, ecnValue, testFlag. A switch set to false is sent as false,
  // while one never set would be left out.
  auto result = client_->TestAPI()
                    ->V4TestsEnumerationGet(ctx_)
                    .TestFlag(true)
                    .DnsQueryType(true)
                    .EcnValue(false)
                    .DisplayTestType(true)
                    .Execute();
  ASSERT_FALSE(result.error) << result.error.Message();
  EXPECT_EQ(server_.Requests().at(0).target,
            "/api/v4/tests/enumeration?displayTestType=true&dnsQueryType=true&ecnValue=false&testFlag=true");
}

TEST_F(OperationsTest, PatchBodyIsEscapedJsonWithLineFeed) {
  MicrosoftAspNetCoreJsonPatchOperationsOperation op;
  op.Op.Set("replace");
  op.Path.Set("/name");
  op.Value = jsonx::Value::String("A<b>&c");
  server_.Queue(Completed());
  auto result = client_->TestAPI()
                    ->V4TestsTestIdPatch(ctx_, 12)
                    .ObjectDetails(true)
                    .MicrosoftAspNetCoreJsonPatchOperationsOperation({op})
                    .Execute();
  ASSERT_FALSE(result.error) << result.error.Message();
  auto r = server_.Requests().at(0);
  EXPECT_EQ(r.method, "PATCH");
  EXPECT_EQ(r.target, "/api/v4/tests/12?objectDetails=true");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.body, "[{\"op\":\"replace\",\"path\":\"/name\",\"value\":\"A\\u003cb\\u003e\\u0026c\"}]\n");
}

TEST_F(OperationsTest, StatusPatchSendsListBody) {
  MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel item;
  item.Id = 3;
  // The nested object is optional and has to be created before its fields are set. Its id of 0
  // must still be written because it was set, while fields left unset do not appear in the body.
  item.Status.emplace();
  item.Status->Id = 0;
  item.Status->Name = "Active";
  server_.Queue(Completed());
  ASSERT_FALSE(client_->TestAPI()
                   ->V4TestsStatusPatch(ctx_)
                   .MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel({item})
                   .Execute()
                   .error);
  auto r = server_.Requests().at(0);
  EXPECT_EQ(r.target, "/api/v4/tests/status");
  EXPECT_EQ(r.body, "[{\"id\":3,\"status\":{\"id\":0,\"name\":\"Active\"}}]\n");
}

// Leaving out the body setter is not an error for this operation: the JSON text null and a line
// feed are sent in its place.
TEST_F(OperationsTest, BodyNeverSetIsSentAsNull) {
  server_.Queue(Completed());
  ASSERT_FALSE(client_->TestAPI()->V4TestsPost(ctx_).ObjectDetails(true).Execute().error);
  auto r = server_.Requests().at(0);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/api/v4/tests?objectDetails=true");
  EXPECT_EQ(r.body, "null\n");
}

TEST_F(OperationsTest, InstantTestOperations) {
  // One answer for each of the four calls below. They are made one after another, so the recorded
  // requests keep the order of the calls.
  for (int i = 0; i < 4; ++i) server_.Queue(Completed());
  auto api = client_->InstantTestAPI();
  MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest body;
  // The id is 2^32 + 1. Cut to 32 bits it would become 1, and the target checked below would show
  // it.
  ASSERT_FALSE(api->V4InstanttestsTestIdPost(ctx_, 4294967297)
                   .OnDemand(true)
                   .MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest(body)
                   .Execute()
                   .error);
  ASSERT_FALSE(api->V4InstanttestsPost(ctx_).OnDemand(true).Execute().error);
  ASSERT_FALSE(api->V4InstanttestsInstantTestIdGet(ctx_, 5).NodeId(5).Execute().error);
  // Zero is a value like any other here. Both parameters must appear as 0 and must not be taken
  // for unset, which for nodeId would even be refused.
  ASSERT_FALSE(api->V4InstanttestsInstantTestIdGet(ctx_, 5).NodeId(0).StepId(0).Execute().error);

  auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].target, "/api/v4/instanttests/4294967297?onDemand=true");
  // A body that was passed but has no fields set is still written as an object, unlike a body
  // never set, which goes out as null.
  EXPECT_EQ(requests[0].body.front(), '{');
  EXPECT_EQ(requests[0].body.back(), '\n');
  EXPECT_EQ(requests[1].target, "/api/v4/instanttests?onDemand=true");
  EXPECT_EQ(requests[2].target, "/api/v4/instanttests/5?nodeId=5");
  EXPECT_EQ(requests[3].target, "/api/v4/instanttests/5?nodeId=0&stepId=0");
}

// The required parameter is checked before anything is sent. The error is therefore a plain one
// with no response and no body to carry, and no answer is queued because the server must stay
// untouched.
TEST_F(OperationsTest, MissingNodeIdSendsNothing) {
  auto result = client_->InstantTestAPI()->V4InstanttestsInstantTestIdGet(ctx_, 5).StepId(1).Execute();
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error.Message(), "nodeId is required and must be specified");
  EXPECT_EQ(result.error.As<GenericOpenAPIError>(), nullptr);
  EXPECT_FALSE(result.response.has_value());
  EXPECT_TRUE(server_.Requests().empty());
}

// One row of the table below. An empty error text means success, and "*" means that some error
// must come but its wording is not checked.
struct AnswerCase {
  const char* name;
  CannedResponse answer;
  const char* error;  // empty: success
  bool has_model;
};

class AnswerTest : public OperationsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, MapsStatusAndContentType) {
  const AnswerCase& c = GetParam();
  server_.Queue(c.answer);
  auto result = client_->TestAPI()->V4TestsTestIdsGet(ctx_, "7").Execute();
  // The response must be present whether or not the call succeeded, so a caller can look at the
  // status after an error.
  ASSERT_TRUE(result.response.has_value());
  EXPECT_EQ(result.response->status_code, c.answer.status);
  EXPECT_EQ(result.model.has_value(), c.has_model);
  if (std::string(c.error).empty()) {
    EXPECT_FALSE(result.error) << result.error.Message();
    return;
  }
  ASSERT_TRUE(result.error);
  // The wording for malformed JSON comes from the reader, so that row only requires that the call
  // fails and that the error carries the body.
  if (std::string(c.error) != "*") {
    EXPECT_EQ(result.error.Message(), c.error);
  }
  // Every failure in the table happens after an answer arrived, so each has to be the error type
  // that keeps the raw body.
  const auto* generic = result.error.As<GenericOpenAPIError>();
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->Body(), c.answer.body);
  // the body can be read again by the caller
  EXPECT_EQ(result.response->body, c.answer.body);
}

// The rows separate status from content type. A 200 with plain text fails because no model can be
// read from it, a 204 succeeds without a model, and JSON is recognised under other type names and
// with a charset. The 302 must come back as an error and not be followed to its Location. The last
// argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{"NoContent", {204, "", "", {}}, "", false},
        AnswerCase{"TextPlain", {200, "all good", "text/plain; charset=utf-8", {}}, "undefined response type", false},
        AnswerCase{
            "ServerError", {500, R"({"completed":false})", "application/json", {}}, "500 Internal Server Error", false},
        AnswerCase{"Unauthorized",
                   {401, R"({"errors":[{"message":"token expired"}]})", "application/json", {}},
                   "401 Unauthorized",
                   false},
        AnswerCase{"ProblemJson", {200, R"({"completed":true})", "application/problem+json", {}}, "", true},
        AnswerCase{"TextJsonCharset", {200, R"({"completed":true})", "text/json; charset=utf-8", {}}, "", true},
        AnswerCase{"Redirect", {302, "", "", {{"Location", "http://elsewhere.invalid/"}}}, "302 Found", false},
        AnswerCase{"MalformedJson", {200, R"({"completed":tru)", "application/json", {}}, "*", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The status is 200 and the JSON is well formed, but legacyField is not known to the strict model
// inside the list. The call must fail and still hand over the whole body.
TEST_F(OperationsTest, StrictReaderErrorCarriesBody) {
  const std::string body = R"({"completed":true,"data":{"tests":[{"legacyField":1}]}})";
  server_.Queue({200, body, "application/json", {}});
  auto result = client_->TestAPI()->V4TestsTestIdsGet(ctx_, "7").Execute();
  ASSERT_TRUE(result.error);
  const auto* generic = result.error.As<GenericOpenAPIError>();
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->Body(), body);
  EXPECT_FALSE(result.model.has_value());
}

// Asked for the written form, an answer comes as the text the model's writer
// gives; one the rewriter declines comes as the model; one that does not read
// fails as it would otherwise.
TEST_F(OperationsTest, WrittenFormComesAsTheModelsText) {
  // At most one of written and model is true in a case, and when both are false the call has to
  // fail.
  struct Case {
    const char* name;
    std::string body;
    bool written;
    bool model;
  };
  // The text ends in ,"legacy":null} which is 15 characters. The first case cuts those off and
  // closes the object itself, leaving a test the strict model accepts; the third keeps them and so
  // fails on the unknown key.
  const std::string test = R"({"status":{"id":0},"name":"T","monitor":{},"divisionId":1,"productId":2,)"
                           R"("startTime":"s","testType":{},"legacy":null})";
  const Case cases[] = {
      {"rewritten", R"({"data":{"tests":[)" + test.substr(0, test.size() - 15) + R"(}]},"completed":true,"x":[1]})",
       true, false},
      {"a repeated key is read into the model", R"({"completed":true,"completed":false})", false, true},
      {"a strict model with an unknown key fails", R"({"data":{"tests":[)" + test + "]}}", false, false},
  };
  for (const Case& c : cases) {
    server_.Queue({200, c.body, "application/json", {}});
    auto result = client_->TestAPI()->V4TestsTestIdsGet(ctx_, "7").WrittenForm(true).Execute();
    EXPECT_EQ(result.written.has_value(), c.written) << c.name;
    EXPECT_EQ(result.model.has_value(), c.model) << c.name;
    // An error is expected exactly when neither form came back.
    EXPECT_EQ(!result.error, c.written || c.model) << c.name;
    if (c.written) {
      // The expected text is made the long way, by decoding the body into the model and writing it
      // out again. The rewritten text must equal it byte for byte, so the unknown top-level key x
      // in the first case must not survive.
      Result<TestsGetResponse> model = Decode<TestsGetResponse>(c.body);
      ASSERT_TRUE(model.ok());
      EXPECT_EQ(*result.written, *MarshalJSON(*model)) << c.name;
    }
  }
  // The same option on the other API group, with a body that is already in written form and so
  // comes back unchanged.
  server_.Queue({200, R"({"completed":true})", "application/json", {}});
  auto result =
      client_->InstantTestAPI()->V4InstanttestsInstantTestIdGet(ctx_, 5).NodeId(1).WrittenForm(true).Execute();
  ASSERT_TRUE(result.written.has_value());
  EXPECT_EQ(*result.written, R"({"completed":true})");
}

TEST_F(OperationsTest, DebugDumpsOverTheRealTransport) {
  std::vector<std::string> lines;
  log::Instance().Reset();
  // The sink writes into a local vector. It is removed right after the call and before the first
  // assertion, because a failed ASSERT returns at once and would leave the shared logger pointing
  // at a vector that is gone.
  log::Instance().SetSink([&lines](std::string_view line) { lines.emplace_back(line); });
  log::ConfigureLogging(2);
  // The logging client is put into the configuration after the API client was built, and the call
  // below has to use it.
  cfg_->HTTPClient = httpx::NewSafeLogClient(true);
  server_.Queue({200,
                 R"({"completed":true,"password":"pw-1"})",
                 "application/json",
                 {{"Set-Cookie", "sid=cookie-val-1"}, {"X-Trace-Marker", "keep-me"}}});
  auto result = client_->TestAPI()->V4TestsTestIdsGet(ctx_, "1").Execute();
  log::Instance().SetSink(nullptr);
  log::Instance().Reset();

  ASSERT_FALSE(result.error) << result.error.Message();
  // Masking applies to the dump alone: the caller gets the real password field and the server gets
  // the real token.
  EXPECT_EQ(result.response->body, R"({"completed":true,"password":"pw-1"})");
  EXPECT_EQ(server_.Requests().at(0).Header("Authorization"), "Bearer tok-123");
  // One entry for the request and one for the response, in that order. The unrelated header must
  // stay visible, which shows that the dump masks chosen fields and does not drop all headers.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("GET /api/v4/tests/1 HTTP/1.1\r\n"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("tok-123"), std::string::npos);
  EXPECT_NE(lines[1].find("HTTP/1.1 200 OK\r\n"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("X-Trace-Marker: keep-me\r\n"), std::string::npos);
  EXPECT_NE(lines[1].find(R"({"completed":true,"password":"REDACTED"})"), std::string::npos);
  EXPECT_EQ(lines[1].find("cookie-val-1"), std::string::npos);
}

// Nothing is expected to listen on port 1, so the connection fails before any response exists. The
// text after the prefix depends on the system, so only the beginning, with method and full URL, is
// compared.
TEST(OperationsFailureTest, ConnectionFailureNamesRequest) {
  auto cfg = NewConfiguration();
  cfg->Servers = ServerConfigurations{ServerConfiguration{"http://127.0.0.1:1/api", "", {}}};
  auto client = NewAPIClient(cfg);
  auto result = client->TestAPI()->V4TestsTestIdsGet(Context::Background(), "1").Execute();
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error.Message().rfind("Get \"http://127.0.0.1:1/api/v4/tests/1\": ", 0), 0u)
      << result.error.Message();
  EXPECT_FALSE(result.response.has_value());
}

TEST(OperationsFailureTest, ServerResolutionFailureIsGenericError) {
  auto cfg = NewConfiguration();
  auto client = NewAPIClient(cfg);
  // The context asks for server 1 although this test configures none. The call fails while
  // choosing the address, before any request, so the error has the generic type but an empty body.
  Context ctx = Context::Background().WithValue(ContextServerIndex, 1);
  auto result = client->TestAPI()->V4TestsTestIdsGet(ctx, "1").Execute();
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error.Message(), "index 1 out of range 0");
  ASSERT_NE(result.error.As<GenericOpenAPIError>(), nullptr);
  EXPECT_EQ(result.error.As<GenericOpenAPIError>()->Body(), "");
}

// The configuration and the client leave scope before the call, and only the API handle remains.
// It has to keep alive what it needs; the call then fails merely because the connection does.
TEST(OperationsFailureTest, HandlesOutliveTheirOwner) {
  std::shared_ptr<TestAPI> api;
  {
    auto cfg = NewConfiguration();
    cfg->Servers = ServerConfigurations{ServerConfiguration{"http://127.0.0.1:1/api", "", {}}};
    api = NewAPIClient(cfg)->TestAPI();
  }
  auto result = api->V4TestsTestIdsDelete(Context::Background(), "1").Execute();
  EXPECT_TRUE(result.error);
}

}  // namespace
}  // namespace ml::apiclient
