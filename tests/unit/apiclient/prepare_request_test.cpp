// Request preparation without the network: escaping, query order, headers and bodies.
#include <gtest/gtest.h>

#include "apiclient/client.h"
#include "apiclient/url.h"

namespace ml::apiclient {
namespace {

// One segment may carry any text, so characters that would split or end it are escaped: the slash
// in "1/2" becomes %2F and the value stays a single segment. The comma and semicolon are escaped
// too, while $&+:=@ pass through unchanged.
TEST(EscapingTest, PathSegment) {
  EXPECT_EQ(PathEscape("12,34"), "12%2C34");
  EXPECT_EQ(PathEscape("1/2"), "1%2F2");
  EXPECT_EQ(PathEscape("a b;c?d"), "a%20b%3Bc%3Fd");
  EXPECT_EQ(PathEscape("AZaz09-_.~$&+:=@"), "AZaz09-_.~$&+:=@");
  // Escaping works on bytes, not characters: this one letter is two bytes in UTF-8 and gives two
  // escapes.
  EXPECT_EQ(PathEscape("\xC3\xA9"), "%C3%A9");
}

// Keys are sorted, but the values of one key keep the order they were given in. Square brackets
// stay readable in a key such as filter[name], while the same brackets in a value become %5B and
// %5D.
TEST(EscapingTest, QueryIsSortedWithReadableBrackets) {
  QueryParams query;
  query["zeta"] = {"1"};
  query["alpha"] = {"a b", "x&y"};
  query["filter[name]"] = {"[v]"};
  EXPECT_EQ(EncodeQuery(query), "alpha=a+b&alpha=x%26y&filter[name]=%5Bv%5D&zeta=1");
}

// A pair that cannot be decoded is dropped alone and the pairs around it survive: %zz is not
// hexadecimal, so "bad" is missing, yet both values of "a" arrive in order.
TEST(EscapingTest, ParseQueryDecodes) {
  QueryParams q = ParseQuery("b=2&a=x+y&a=%41&bad=%zz&;x=1");
  EXPECT_EQ(q["a"], (std::vector<std::string>{"x y", "A"}));
  EXPECT_EQ(q["b"], (std::vector<std::string>{"2"}));
  EXPECT_EQ(q.count("bad"), 0u);
}

// One JSON entry is enough to make both selectors answer with application/json alone. Without one
// they differ: Accept joins the whole list with commas, while Content-Type takes the first entry,
// since a body has just one type.
TEST(HeaderSelectionTest, PrefersJson) {
  EXPECT_EQ(selectHeaderAccept({}), "");
  EXPECT_EQ(selectHeaderAccept({"application/json", "text/json", "text/plain"}), "application/json");
  EXPECT_EQ(selectHeaderAccept({"text/plain", "text/csv"}), "text/plain,text/csv");
  EXPECT_EQ(selectHeaderContentType({}), "");
  // The result is in lower case whatever the spelling in the list.
  EXPECT_EQ(selectHeaderContentType({"application/*+json", "Application/JSON"}), "application/json");
  EXPECT_EQ(selectHeaderContentType({"text/plain", "text/csv"}), "text/plain");
}

TEST(MediaTypeTest, JsonCheck) {
  // A +json suffix counts only in the type itself. In "application/a;b+json" it stands after the
  // semicolon, among the parameters, so the answer is false.
  const std::pair<const char*, bool> cases[] = {
      {"application/json", true},
      {"application/problem+json", true},
      {"text/json; charset=utf-8", true},
      {"APPLICATION/JSON", true},
      {"text/plain", false},
      {"application/xml", false},
      {"application/a;b+json", false},
      {"", false},
  };
  for (const auto& [type, want] : cases) EXPECT_EQ(IsJSONMediaType(type), want) << type;
  EXPECT_TRUE(IsXMLMediaType("application/atom+xml"));
}

// Without a collection format a repeated key gives separate pairs, as with b. With "csv" the
// second value is joined to the first as "x,y", whose comma is then escaped to %2C. The int64
// value is 2^32 + 1, which would shrink to 1 if it passed through 32 bits.
TEST(QueryParamTest, ValueKinds) {
  QueryParams q;
  parameterAddToHeaderOrQuery(q, "b", true);
  parameterAddToHeaderOrQuery(q, "b", false);
  parameterAddToHeaderOrQuery(q, "i", int32_t{-5});
  parameterAddToHeaderOrQuery(q, "l", int64_t{4294967297});
  parameterAddToHeaderOrQuery(q, "c", "x", "csv");
  parameterAddToHeaderOrQuery(q, "c", "y", "csv");
  EXPECT_EQ(EncodeQuery(q), "b=true&b=false&c=x%2Cy&i=-5&l=4294967297");
}

// The client is built from cfg_, so cfg_ has to be declared first. Tests change cfg_ after that
// and expect prepareRequest to see the change, which relies on the client sharing the
// configuration.
class PrepareRequestTest : public ::testing::Test {
 protected:
  std::shared_ptr<Configuration> cfg_ = NewConfiguration();
  std::shared_ptr<APIClient> client_ = NewAPIClient(cfg_);
};

// The URL's own query comes before the caller's values under the same key, hence a=0 before a=1,
// and the merged keys are sorted. The escaped slash in x%2Fy must survive the rebuild, or the path
// would gain a segment.
TEST_F(PrepareRequestTest, MergesQueryAndReplacesHostAndScheme) {
  cfg_->Host = "other.example:8443";
  cfg_->Scheme = "https";
  QueryParams query{{"b", {"2"}}, {"a", {"1"}}};
  auto request =
      client_->prepareRequest(Context(), "http://h.example/api/x%2Fy?c=3&a=0", "GET", nullptr, {}, query, {});
  ASSERT_TRUE(request.ok()) << request.error().Message();
  EXPECT_EQ(request->url, "https://other.example:8443/api/x%2Fy?a=0&a=1&b=2&c=3");
  EXPECT_FALSE(request->body.has_value());
}

TEST_F(PrepareRequestTest, HeadersTokenAndDefaultHeaders) {
  cfg_->UserAgent = "";
  cfg_->DefaultHeader["Accept"] = "text/plain";
  Context ctx = Context::Background().WithValue(ContextAccessToken, 42);  // not text: ignored
  auto request = client_->prepareRequest(ctx, "http://h/api", "GET", nullptr, {{"Accept", "application/json"}}, {}, {});
  ASSERT_TRUE(request.ok());
  // Default headers are appended and do not replace the caller's, so Accept appears twice. An
  // empty user agent still yields its header, and the token that is not text yields no
  // Authorization entry.
  Headers want = {{"Accept", "application/json"}, {"User-Agent", ""}, {"Accept", "text/plain"}};
  EXPECT_EQ(request->headers, want);
}

TEST_F(PrepareRequestTest, BodyRules) {
  BodyWriter writer = [](std::string& out) {
    out += "{\"a\":1}";
    return Status::Ok();
  };
  auto request = client_->prepareRequest(Context(), "http://h/api", "POST", &writer, {}, {}, {});
  ASSERT_TRUE(request.ok());
  // A newline follows what the writer produced, and the missing Content-Type is filled in as JSON.
  EXPECT_EQ(*request->body, "{\"a\":1}\n");
  EXPECT_EQ(HeaderValue(request->headers, "Content-Type"), "application/json; charset=utf-8");

  // A type set by the caller is not overridden: text/csv has no encoder here, so preparation
  // fails.
  auto xml =
      client_->prepareRequest(Context(), "http://h/api", "POST", &writer, {{"Content-Type", "text/csv"}}, {}, {});
  ASSERT_FALSE(xml.ok());
  EXPECT_EQ(xml.error().Message(), "invalid body type text/csv\n");

  BodyWriter failing = [](std::string&) { return Status(Error::New("json: unsupported value: NaN")); };
  auto bad = client_->prepareRequest(Context(), "http://h/api", "POST", &failing, {}, {}, {});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "json: unsupported value: NaN");

  QueryParams form{{"k", {"v"}}};
  // A body writer together with form fields is refused because the form type is no valid type for
  // a written body; the fields do not rescue it.
  auto both = client_->prepareRequest(Context(), "http://h/api", "POST", &writer,
                                      {{"Content-Type", "application/x-www-form-urlencoded"}}, {}, form);
  ASSERT_FALSE(both.ok());
  EXPECT_EQ(both.error().Message(), "invalid body type application/x-www-form-urlencoded\n");
  auto form_only = client_->prepareRequest(Context(), "http://h/api", "POST", nullptr,
                                           {{"Content-Type", "application/x-www-form-urlencoded"}}, {}, form);
  ASSERT_TRUE(form_only.ok());
  ASSERT_TRUE(form_only->body.has_value());
  EXPECT_EQ(*form_only->body, "k=v");
  EXPECT_EQ(HeaderValue(form_only->headers, "Content-Length"), "3");
}

TEST_F(PrepareRequestTest, UrlParseFailures) {
  for (const char* url : {"http://h/api/%zz", "http://h/a\nb", "http://h o/api", "http://h%41/api",
                          "http://a:p%4@h/api", "http://a:p%zz@h/api"}) {
    auto request = client_->prepareRequest(Context(), url, "GET", nullptr, {}, {}, {});
    ASSERT_FALSE(request.ok()) << url;
    EXPECT_EQ(request.error().Message().rfind("parse \"", 0), 0u) << request.error().Message();
  }
}

TEST(ParseURLTest, UserInformationMayHoldEscapes) {
  // A password with '@' or ':' in it can only be given escaped.
  Result<ParsedURL> url = ParseURL("https://alice:p%40ss%3A1@example.com:8443/api");
  ASSERT_TRUE(url.ok()) << url.error().Message();
  EXPECT_EQ(url->host, "alice:p%40ss%3A1@example.com:8443");
  EXPECT_EQ(url->path, "/api");
}

}  // namespace
}  // namespace ml::apiclient
