// The rewriter against the models' own reader and writer: what it writes must
// be what they give for the same answer, and it must decline every answer
// they would read differently or not at all.
#include "apiclient/model/json_rewrite.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apiclient/models.h"

namespace ml::apiclient {
namespace {

using TestsEnvelope =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel;
using ResultEnvelope =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV32InstantTestInstantTestGetResponse;
using WebRecordItem = MarrowlakeTarnwickBellweirResponseSyntheticRecordsWebRecordItem;
using PatchOperation = MicrosoftAspNetCoreJsonPatchOperationsOperation;
using StatusEnvelope = aliases::OuterTestStatusResponse;

const char kMinTest[] =
    R"({"divisionId":1,"monitor":{"id":18,"name":"Chrome"},"name":"T","productId":2,)"
    R"("startTime":"2025-01-01T00:00:00Z","status":{"id":0,"name":"Active"},"testType":{"id":25,"name":"Playwright"}})";

// kMinTest with `extra` spliced in before the closing brace.
std::string TestWith(const std::string& extra) {
  std::string text = kMinTest;
  text.insert(text.size() - 1, "," + extra);
  return text;
}

std::string Envelope(const std::string& test) { return R"({"completed":true,"data":{"tests":[)" + test + "]}}"; }

// The rewriter's text, or nothing when it declines (then `out` must be as it was).
template <class T>
std::optional<std::string> Rewritten(const std::string& json, size_t capacity) {
  std::string out = "before";
  if (!RewriteJson(json, capacity, static_cast<const T*>(nullptr), out)) {
    EXPECT_EQ(out, "before") << "a declined answer leaves nothing behind";
    return std::nullopt;
  }
  return out.substr(6);
}

template <class T>
std::optional<std::string> Rewritten(const std::string& json) {
  // A copy with spare bytes after the text, as the transport keeps bodies.
  std::string padded = json;
  padded.reserve(json.size() + 64);
  return Rewritten<T>(padded, padded.capacity());
}

// What the model's reader and writer give, or nothing when reading fails.
template <class T>
std::optional<std::string> ReadAndWritten(const std::string& json) {
  Result<T> model = Decode<T>(json);
  if (!model.ok()) return std::nullopt;
  Result<std::string> written = MarshalJSON(*model);
  EXPECT_TRUE(written.ok());
  return written.ok() ? std::optional<std::string>(*written) : std::nullopt;
}

struct Case {
  const char* name;
  std::string json;
};

template <class T>
void ExpectSameText(const Case& c) {
  std::optional<std::string> expected = ReadAndWritten<T>(c.json);
  ASSERT_TRUE(expected.has_value()) << c.name << ": the reader must accept the case";
  std::optional<std::string> got = Rewritten<T>(c.json);
  ASSERT_TRUE(got.has_value()) << c.name << ": declined";
  EXPECT_EQ(*got, *expected) << c.name;
}

TEST(ModelRewrite, WritesWhatReaderAndWriterGive) {
  const Case cases[] = {
      {"keys out of writing order, in every object",
       R"({"traceId":"t","data":{"tests":[)" + TestWith(R"("alertsPaused":true,"actions":[{"name":"Run","id":3}])") +
           R"(],"hasMore":true},"completed":true})"},
      {"keys in another letter case",
       R"({"COMPLETED":true,"Data":{"Tests":[)" + TestWith(R"("Description":"d")") + "]}}"},
      {"null: optional left out, nullable written, list left out",
       R"({"completed":null,"traceId":null,"data":{"next":null,"tests":null},"errors":null})"},
      {"keys the lenient envelope does not know, whatever they hold",
       R"({"extra":{"a":[1,{"b":"x\u0041\n"}],"c":null,"d":true,"e":-1.5e3},"completed":false,"more":[]})"},
      {"required values given as null read as zero",
       R"({"data":{"tests":[{"divisionId":null,"monitor":null,"name":null,"productId":null,)"
       R"("startTime":null,"status":{"id":null},"testType":{}}]}})"},
      {"texts with escapes and with characters the writer escapes",
       Envelope(TestWith(R"("description":"a\"b\\c\n\t<&>\u00e9\u2028\ud83d\ude00 /\/")"))},
      {"texts of characters above ASCII as they stand, line separators among them",
       Envelope(TestWith("\"description\":\"\xC3\xA9 \xF0\x9F\x98\x80\",\"applicationVersion\":\"a\xE2\x80\xA8"
                         "b\xE2\x80\xA9\","
                         "\"dnsServer\":\"\xE2\x80\xA7 plain\""))},
      {"numbers of every kind",
       Envelope(TestWith(R"("id":9007199254740993,"thresholdRestModel":{"availabilityApdexThresholdCritical":0.1,)"
                         R"("availabilityApdexThresholdWarning":3.4e38,"testTimeApdexThresholdCritical":-0,)"
                         R"("testTimeApdexThresholdWarning":1E-7,"availabilityMonitorTypeId":-2147483648})"))},
      {"null list elements read as zero values",
       Envelope(
           TestWith(R"("labels":[null,{"name":"x","values":["a",null]}],"authentication":{"passwordIds":[1,null]})"))},
      {"empty lists and objects", Envelope(TestWith(R"("actions":[],"advancedSettings":{},"customFields":[{}])"))},
      {"blanks between every token", " {\n \"completed\" : true ,\t\"data\" : { \"tests\" : [ ] } }\r\n"},
      {"an empty envelope", "{}"},
  };
  for (const Case& c : cases) ExpectSameText<TestsEnvelope>(c);
}

// With kept fields the answer is read and checked whole, and only those
// fields are written, each object keeping its place.
TEST(ModelRewrite, WritesOnlyTheKeptFields) {
  const std::string answer = R"({"traceId":"t","completed":true,"data":{"hasMore":true,"tests":[)" +
                             TestWith(R"("id":1,"actions":[{"name":"Run","id":3}])") + "," + TestWith(R"("id":2)") +
                             "]}}";
  struct KeptCase {
    std::vector<std::vector<std::string>> paths;
    const char* written;
  };
  const KeptCase cases[] = {
      {{{"data", "tests", "id"}}, R"({"data":{"tests":[{"id":1},{"id":2}]}})"},
      {{{"data", "tests", "actions", "name"}, {"completed"}},
       R"({"completed":true,"data":{"tests":[{"actions":[{"name":"Run"}]},{}]}})"},
      {{{"data", "hasMore"}, {"data", "hasMore", "deeper"}}, R"({"data":{"hasMore":true}})"},
      {{{"nosuch"}}, "{}"},
  };
  for (const KeptCase& c : cases) {
    auto kept = jsonrewrite::KeptFields::FromPaths(c.paths);
    ASSERT_NE(kept, nullptr);
    std::string padded = answer;
    padded.reserve(answer.size() + 64);
    std::string out;
    ASSERT_TRUE(RewriteJson(padded, padded.capacity(), static_cast<const TestsEnvelope*>(nullptr), out, kept.get()));
    EXPECT_EQ(out, c.written);
  }
  using Paths = std::vector<std::vector<std::string>>;
  EXPECT_EQ(jsonrewrite::KeptFields::FromPaths(Paths{{"data"}, {}}), nullptr) << "an empty path keeps the whole answer";
  EXPECT_EQ(jsonrewrite::KeptFields::FromPaths(std::nullopt), nullptr);

  // What is declined whole is declined with kept fields too: here a repeated
  // key and a required key missing, both outside the fields kept.
  auto kept = jsonrewrite::KeptFields::FromPaths(Paths{{"completed"}});
  for (const std::string& declined :
       {std::string(R"({"completed":true,"traceId":"a","traceId":"b"})"),
        std::string(R"({"completed":true,"data":{"tests":[{"name":"no other required key"}]}})")}) {
    std::string padded = declined;
    padded.reserve(declined.size() + 64);
    std::string out;
    EXPECT_FALSE(RewriteJson(padded, padded.capacity(), static_cast<const TestsEnvelope*>(nullptr), out, kept.get()))
        << declined;
  }
}

TEST(ModelRewrite, WritesOtherShapesOfModel) {
  // Maps of texts: a repeated key keeps its last value, null reads as "".
  ExpectSameText<WebRecordItem>(
      {"maps",
       R"({"requestCookies":{"b":"2","a":null,"b":"3","c\u0041":"<x>"},"responseCookies":{},"items":[1,2.5]})"});
  ExpectSameText<ResultEnvelope>(
      {"a record with metric lists",
       R"({"data":{"instantTestRecord":{"testResult":{"transactionData":{"items":[1.5],"transactionSteps":)"
       R"({"transactionSteps":[{"metrics":[{"metricType":{"id":1,"name":"dns"},"name":"dns","value":12.125,)"
       R"("lookbackValue":null}],"stepName":"s","stepNumber":1}]}}}}},"completed":true})"});
  // A free-form value is written as generic JSON: keys sorted, a repeated one keeps its last value.
  ExpectSameText<PatchOperation>({"free-form value", R"({"op":"add","value":{"z":[1,{"b":2,"a":1}],"a":null,"z":3}})"});
  ExpectSameText<PatchOperation>({"free-form null", R"({"op":"remove","value":null})"});
  // The order a service writes a model's keys in is learned from one object
  // and tried first on the next: it must not matter when the next one leaves
  // keys out, adds some, changes the order or spells a key in another case.
  ExpectSameText<ResultEnvelope>(
      {"objects of one model in orders that change from one to the next",
       R"({"data":{"instantTestRecord":{"testResult":{"transactionData":{"transactionSteps":{"transactionSteps":[{)"
       R"("metrics":[{"value":1.5,"name":"dns","metricType":{"name":"dns","id":1},"lookbackValue":2},)"
       R"({"value":1.5,"metricType":{"id":1},"lookbackValue":2},)"
       R"({"lookbackValue":3,"x":1,"name":"x","value":2,"metricType":{"id":2,"name":"y"}},)"
       R"({"NAME":"n","Value":2,"metricType":null},)"
       R"({"value":1.5,"name":"dns","metricType":{"name":"dns","id":1},"lookbackValue":2}]}]}}}}}})"});
  // Records that leave empty lists out.
  ExpectSameText<StatusEnvelope>({"empty lists left out", R"({"errors":[],"data":{"tests":[]},"messages":[{}]})"});
  // A required list given as null is written as null.
  ExpectSameText<MarrowlakeTarnwickRESTCommonResponseV20NotificationGroupAPIModel>(
      {"required list as null", R"({"subject":"s","recipients":null})"});
}

TEST(ModelRewrite, ReadsTextWithoutSpareBytesFromACopy) {
  const std::string json = Envelope(kMinTest);
  std::optional<std::string> got = Rewritten<TestsEnvelope>(json, json.size());
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, *ReadAndWritten<TestsEnvelope>(json));
}

TEST(ModelRewrite, DeclinesWhatItCannotVouchFor) {
  std::string deep = R"({"extra":)" + std::string(600, '[') + std::string(600, ']') + "}";
  const Case cases[] = {
      // A key repeated in an object is found through the learned order the
      // second time: still declined.
      {"a repeated key after the order was learned",
       R"({"errors":[{"message":"m","id":"1"},{"message":"a","id":"1","message":"b"}]})"},
      // The reader accepts these, but merges or picks among the values.
      {"a key given twice", R"({"completed":true,"completed":false})"},
      {"a key given twice in two spellings", R"({"completed":true,"Completed":false})"},
      {"a key with escapes", R"({"complete\u0064":true})"},
      {"nesting deeper than the rewriter follows", deep},
      {"invalid UTF-8, which the reader mends", "{\"traceId\":\"\xff\"}"},
      // The reader fails on these.
      {"a key a strict model does not know", Envelope(TestWith(R"("bogus":1)"))},
      {"a key unknown to a model inside a strict one", Envelope(TestWith(R"("labels":[{"bogus":1}])"))},
      {"a required key missing", Envelope(R"({"divisionId":1})")},
      {"a required key only in another letter case",
       Envelope(R"({"DivisionId":1,"monitor":{},"name":"T","productId":2,"startTime":"s","status":{},"testType":{}})")},
      {"a strict model given as null", R"({"data":{"tests":[null]}})"},
      {"a text for a flag", R"({"completed":"yes"})"},
      {"an integer out of range", Envelope(TestWith(R"("folderId":2147483648)"))},
      {"a fraction for an integer", Envelope(TestWith(R"("folderId":1.0)"))},
      {"a number for a text", R"({"traceId":1})"},
      {"a list for a model", R"({"data":[]})"},
      {"a float beyond float32",
       Envelope(TestWith(R"("thresholdRestModel":{"availabilityApdexThresholdCritical":1e39})"))},
      // Not JSON the document parser accepts.
      {"a trailing comma", R"({"completed":true,})"},
      {"a broken literal", R"({"completed":tru})"},
      {"a broken literal in an unknown value", R"({"x":nul,"completed":true})"},
      {"a missing colon", R"({"completed" true})"},
      {"a missing comma", R"({"x":[1 2]})"},
      {"a bad escape in an unknown value", R"({"x":"\q"})"},
      {"a colon after an unknown text", R"({"x":"y":[]})"},
      {"a colon after a known text", R"({"traceId":"y":[],"completed":true})"},
      {"a colon after a text in an unknown object", R"({"x":{"a":"b":"c"}})"},
      {"a second value", R"({} {})"},
      {"text after the value", R"({"completed":true} x)"},
      {"an unclosed object", R"({"completed":true)"},
      {"no object at the top", "null"},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Rewritten<TestsEnvelope>(c.json).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace ml::apiclient
