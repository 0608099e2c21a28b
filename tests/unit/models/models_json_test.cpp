/*
 * Pins down how the API models become JSON and come back, to the exact bytes and mostly to the
 * exact error text. The write tests fill models in memory and compare what MarshalJSON or
 * WriteJson gives; the read tests hand text to Decode and check the fields, the error or the text
 * written back. RoundTrip joins both directions by passing a decoded model to Json, so a read test
 * built on it also relies on the writer's sorted keys. The closing tests check the node tree that
 * Describe builds from a model. Tests share nothing but the constant kMinTest and the helpers, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "apiclient/models.h"

namespace ml::apiclient {
namespace {

using TestDefinition = MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel;
using TestsEnvelope =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel;
using EnumEnvelope =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20EnumerationResponse;
using StatusEnvelope =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel;
using ResultEnvelope =
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV32InstantTestInstantTestGetResponse;
using PatchOperation = MicrosoftAspNetCoreJsonPatchOperationsOperation;

// Holds the seven required keys and no others, in sorted order and without blanks.
// MinimalTestDefinitionRoundTrips compares the written text with this one byte for byte, so a key
// added or moved here must keep that form.
const char kMinTest[] =
    R"({"divisionId":1,"monitor":{"id":18,"name":"Chrome"},"name":"T","productId":2,)"
    R"("startTime":"2025-01-01T00:00:00Z","status":{"id":0,"name":"Active"},"testType":{"id":25,"name":"Playwright"}})";

// kMinTest with `extra` spliced in before the closing brace.
std::string TestWith(const std::string& extra) {
  std::string text = kMinTest;
  // The comma is added here, so `extra` must hold at least one member and no leading comma; an
  // empty one would leave ",}" and break the JSON.
  text.insert(text.size() - 1, "," + extra);
  return text;
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so need
// a void function. On failure the empty string also makes the caller's comparison fail.
template <class T>
std::string Json(const T& model) {
  Result<std::string> text = MarshalJSON(model);
  EXPECT_TRUE(text.ok()) << text.error().Message();
  return text.ok() ? *text : "";
}

// Gives the error message, or the marker "<decoded>" when reading succeeds. Comparing for equality
// pins the message itself; comparing for inequality with the marker only asks that reading fails.
template <class T>
std::string DecodeError(std::string_view json) {
  Result<T> decoded = Decode<T>(json);
  if (decoded.ok()) return "<decoded>";
  return decoded.error().Message();
}

// Decodes and writes back; fails the test when decoding fails.
template <class T>
std::string RoundTrip(std::string_view json) {
  Result<T> decoded = Decode<T>(json);
  EXPECT_TRUE(decoded.ok()) << decoded.error().Message();
  return decoded.ok() ? Json(*decoded) : "";
}

// Required fields are written even when nobody set them, as 0, "" or {}, while optional ones stay
// out of the text.
TEST(ModelWrite, BareTestDefinitionHasItsSevenRequiredKeys) {
  EXPECT_EQ(Json(TestDefinition{}),
            R"({"divisionId":0,"monitor":{},"name":"","productId":0,"startTime":"","status":{},"testType":{}})");
}

TEST(ModelWrite, KeysAreSortedWhateverTheDeclarationOrder) {
  TestDefinition t;
  t.Url.Set("https://x");
  // An engaged but empty list is written as [], unlike one never engaged, which is left out.
  t.Actions.emplace();
  t.Id = 7;
  t.Monitor.Id = 18;
  t.Monitor.Name = "Chrome";
  EXPECT_EQ(Json(t),
            R"({"actions":[],"divisionId":0,"id":7,"monitor":{"id":18,"name":"Chrome"},"name":"","productId":0,)"
            R"("startTime":"","status":{},"testType":{},"url":"https://x"})");
}

TEST(ModelWrite, NullableKinds) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing and so convert
    // to it.
    void (*set)(Nullable<std::string>&);
    const char* want;
  } cases[] = {
      {"unset", [](Nullable<std::string>&) {}, R"({})"},
      {"null", [](Nullable<std::string>& n) { n.SetNull(); }, R"({"message":null})"},
      {"empty", [](Nullable<std::string>& n) { n.Set(""); }, R"({"message":""})"},
      {"value", [](Nullable<std::string>& n) { n.Set("x"); }, R"({"message":"x"})"},
      {"unset again",
       [](Nullable<std::string>& n) {
         n.Set("x");
         // Unset must drop the key altogether; going back to null or "" would still write it.
         n.Unset();
       },
       R"({})"},
  };
  for (const auto& c : cases) {
    MarrowlakeTarnwickViewModelsMessageModel m;
    c.set(m.Message);
    // A fresh model is made for each case, so a value set by one cannot show up in the next.
    EXPECT_EQ(Json(m), c.want) << c.name;
  }
}

TEST(ModelWrite, ListsAndMaps) {
  MarrowlakeTarnwickRESTCommonResponseV20InstantTestInstantTestAuthenticationAPIModel auth;
  EXPECT_EQ(Json(auth), "{}");
  // From here the list exists, so the key appears even before it has elements.
  auth.PasswordIds.emplace();
  EXPECT_EQ(Json(auth), R"({"passwordIds":[]})");
  auth.PasswordIds->push_back(3);
  auth.PasswordIds->push_back(-1);
  EXPECT_EQ(Json(auth), R"({"passwordIds":[3,-1]})");

  MarrowlakeTarnwickBellweirResponseSyntheticRecordsWebRecordItem item;
  item.RequestCookies.emplace();
  (*item.RequestCookies)["b"] = "2";
  (*item.RequestCookies)["a<"] = "1";
  EXPECT_EQ(Json(item), R"({"requestCookies":{"a\u003c":"1","b":"2"}})");
}

// A required list has no way to be left out, so a missing list is written as null and an empty one
// as [].
TEST(ModelWrite, RequiredListWithoutAListIsNull) {
  MarrowlakeTarnwickRESTCommonResponseV20NotificationGroupAPIModel group;
  EXPECT_EQ(Json(group), R"({"recipients":null,"subject":""})");
  group.Recipients.emplace();
  EXPECT_EQ(Json(group), R"({"recipients":[],"subject":""})");
}

TEST(ModelWrite, NumbersAndEscaping) {
  MarrowlakeTarnwickRESTCommonResponseV20TestApdexThresholdAPIModel threshold;
  // Float32 values must be written with the shortest digits that give the same float32. Widened to
  // double first, 0.1f would come out as 0.10000000149011612.
  threshold.AvailabilityApdexThresholdCritical.Set(0.1f);
  threshold.AvailabilityApdexThresholdWarning.Set(1e-7f);
  MarrowlakeTarnwickViewModelsQuellinPointsPerDay points;
  // Large enough to be written with an exponent, which carries a plus sign: 1e+21. The small value
  // above becomes 1e-7, with no padding zero in the exponent.
  points.PointsPerDay = 1e21;
  points.TotalPointsPercentPerDay = 0.1;
  EXPECT_EQ(Json(threshold), R"({"availabilityApdexThresholdCritical":0.1,"availabilityApdexThresholdWarning":1e-7})");
  EXPECT_EQ(Json(points), R"({"pointsPerDay":1e+21,"totalPointsPercentPerDay":0.1})");

  TestDefinition t;
  t.Id = 9007199254740993;  // 2^53+1 stays exact in an int64 field
  t.Name = "A<b>&c\xE2\x80\xA8\xff";
  std::string json = Json(t);
  EXPECT_NE(json.find(R"("id":9007199254740993)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("name":"A\u003cb\u003e\u0026c\u2028\ufffd")"), std::string::npos) << json;

  // JSON has no form for NaN, so writing must report an error instead of producing text no parser
  // accepts.
  points.PointsPerDay = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(MarshalJSON(points).ok());
}

TEST(ModelWrite, PatchOperationValueOfAnyType) {
  std::vector<PatchOperation> ops(3);
  ops[0].Op.Set("replace");
  ops[0].Path.Set("/name");
  ops[0].Value = jsonx::Value::String("A<b>&c");
  ops[1].Op.Set("replace");
  // The free-form value may be a whole object; it is nested as JSON and not quoted as a string.
  ops[1].Value = jsonx::Value::MakeObject({{"id", jsonx::Value::Number(3)}});
  // Two kinds of null side by side: a Nullable set to null is written as "from":null, while a
  // free-form value holding null leaves its key out, so the third operation is just {"from":null}.
  ops[2].From.SetNull();
  ops[2].Value = jsonx::Value::Null();
  std::string out;
  ASSERT_TRUE(WriteJson(ops, out).ok());
  EXPECT_EQ(out, R"([{"op":"replace","path":"/name","value":"A\u003cb\u003e\u0026c"},)"
                 R"({"op":"replace","value":{"id":3}},{"from":null}])");
}

// These records drop a list that is engaged but empty, where the models above write []. An empty
// object is still written, hence "data":{} once its only list is dropped.
TEST(ModelWrite, AliasRecordsLeaveOutEmptyLists) {
  aliases::OuterTestStatusResponse r;
  r.Errors.emplace();
  r.Data.emplace();
  r.Data->Tests.emplace();
  EXPECT_EQ(Json(r), R"({"data":{}})");
  aliases::TestStatusItem item;
  item.Id = 4;
  r.Data->Tests->push_back(item);
  // Leaving out depends on the field being unset, not on its value, so false is written.
  r.Completed = false;
  EXPECT_EQ(Json(r), R"({"completed":false,"data":{"tests":[{"id":4}]}})");
}

TEST(ModelRead, MinimalTestDefinitionRoundTrips) { EXPECT_EQ(RoundTrip<TestDefinition>(kMinTest), kMinTest); }

// Missing keys are reported one at a time, the first in sorted key order, and before any value is
// looked at: {"divisionId":"x"} complains about monitor and not about the wrong type. Required
// keys must match in letter case, and the check also runs in nested models and list elements,
// where a null element fails as if it were an object without keys.
TEST(ModelRead, RequiredKeys) {
  struct Case {
    const char* name;
    std::string json;
    const char* want;
  } cases[] = {
      {"missing startTime", R"({"divisionId":1,"monitor":{},"name":"T","productId":2,"status":{},"testType":{}})",
       "no value given for required property startTime"},
      {"first missing in key order", R"({"name":"T"})", "no value given for required property divisionId"},
      {"case differs",
       R"({"DivisionId":1,"monitor":{},"name":"T","productId":2,"startTime":"","status":{},"testType":{}})",
       "no value given for required property divisionId"},
      {"missing before type error", R"({"divisionId":"x"})", "no value given for required property monitor"},
      {"nested own reader", TestWith(R"("testRequestData":{"requestData":"x","id":3})"),
       "no value given for required property testId"},
      {"inside a list", TestWith(R"("alertGroup":{"alertGroupItems":[{"alertType":{},"nodeThreshold":{}}]})"),
       "no value given for required property trigger"},
      {"null list element", TestWith(R"("alertGroup":{"alertGroupItems":[null]})"),
       "no value given for required property alertType"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeError<TestDefinition>(c.json), c.want) << c.name;
}

// Being present is what satisfies a required key. Null then leaves the zero value, so the text
// written back has 0, {} and "" where the input had null.
TEST(ModelRead, NullRequiredKeyCountsAsGiven) {
  Result<TestDefinition> t = Decode<TestDefinition>(
      R"({"divisionId":null,"monitor":null,"name":"T","productId":2,"startTime":null,"status":{},"testType":{}})");
  ASSERT_TRUE(t.ok()) << t.error().Message();
  EXPECT_EQ(t->StartTime, "");
  EXPECT_EQ(t->DivisionId, 0);
  EXPECT_EQ(Json(*t),
            R"({"divisionId":0,"monitor":{},"name":"T","productId":2,"startTime":"","status":{},"testType":{}})");
}

// Each case puts one undeclared key at a different place inside a test definition, since
// strictness has to carry down into nested models, lookup records and list elements.
TEST(ModelRead, StrictReaderRejectsUnknownKeysAtEveryDepth) {
  struct Case {
    const char* name;
    std::string json;
  } cases[] = {
      {"top level", TestWith(R"("legacyField":1)")},
      {"nested model", TestWith(R"("scheduleSettings":{"frequency":{"id":5},"cron":"* * *"})")},
      {"lookup record", TestWith(R"("dnsQueryType":{"id":1,"label":"A"})")},
      {"list element", TestWith(R"("labels":[{"name":"x","colour":"red"}])")},
      {"nested own reader", TestWith(R"("alertGroup":{"alertGroupItems":[{"alertType":{"id":1},"nodeThreshold":{},)"
                                     R"("trigger":{},"severity":"high"}]})")},
  };
  for (const auto& c : cases) {
    std::string error = DecodeError<TestDefinition>(c.json);
    // rfind with position 0 can match only at the start, so this is a prefix check. The key names
    // differ from case to case; the full message is compared once, after the loop.
    EXPECT_EQ(error.rfind("json: unknown field \"", 0), 0u) << c.name << ": " << error;
  }
  EXPECT_EQ(DecodeError<TestDefinition>(TestWith(R"("legacyField":1)")), R"(json: unknown field "legacyField")");
  // A key that matches a field only when letter case is ignored is known.
  EXPECT_EQ(RoundTrip<TestDefinition>(TestWith(R"("URL":"u")")), TestWith(R"("url":"u")"));
}

TEST(ModelRead, EnvelopesIgnoreUnknownKeysAroundStrictModels) {
  // Undeclared keys are dropped at four levels: extraTop, data.total, usageLimits.bogus and
  // limits.zzz. The null traceId is nullable and survives.
  EXPECT_EQ(
      RoundTrip<TestsEnvelope>(R"({"completed":true,"data":{"tests":[],"total":3},"extraTop":{"a":1},"traceId":null,)"
                               R"("usageLimits":{"clientId":5,"bogus":2,"limits":{"day":1,"zzz":3}}})"),
      R"({"completed":true,"data":{"tests":[]},"traceId":null,"usageLimits":{"clientId":5,"limits":{"day":1}}})");
  // The lenient envelope does not make its contents lenient: the first test is fine, but the
  // undeclared key in the second fails the whole read.
  EXPECT_EQ(DecodeError<TestsEnvelope>(std::string(R"({"completed":true,"data":{"tests":[)") + kMinTest + "," +
                                       TestWith(R"("x":1)") + "]}}"),
            R"(json: unknown field "x")");
  // Null for the optional errors list reads as absent and vanishes, while the empty messages list
  // is kept as [].
  EXPECT_EQ(RoundTrip<TestsEnvelope>(R"({"completed":true,"traceId":"abc","messages":[],"errors":null})"),
            R"({"completed":true,"messages":[],"traceId":"abc"})");
  // The answer of a status change carries a list the envelope does not declare.
  EXPECT_EQ(RoundTrip<StatusEnvelope>(R"({"completed":true,"data":{"tests":[{"id":1,"status":{"id":0}}]}})"),
            R"({"completed":true,"data":{}})");
}

TEST(ModelRead, GenericFieldMatchingAndNulls) {
  // "Completed" with a capital letter still fills the field, since letter case matters only for
  // required keys. The three ids cover null, zero and absent.
  Result<EnumEnvelope> e =
      Decode<EnumEnvelope>(R"({"Completed":true,"data":{"sections":[{"section":"DomainStatus","enumeration":)"
                           R"([{"id":null,"name":"Pending"},{"id":0,"name":"Active"},{"name":"Gone"}]}]}})");
  ASSERT_TRUE(e.ok()) << e.error().Message();
  EXPECT_EQ(e->Completed, true);
  const auto& members = *e->Data->Sections->at(0).Enumeration;
  // ASSERT stops the test here if the count is wrong, before the elements are indexed.
  ASSERT_EQ(members.size(), 3u);
  // A null id counts as set but has no value, so Get returns a null pointer; the zero id below has
  // a value to point to, and the absent one is not set at all.
  EXPECT_TRUE(members[0].Id.IsSet());
  EXPECT_TRUE(members[0].Id.IsNull());
  EXPECT_EQ(members[0].Id.Get(), nullptr);
  EXPECT_EQ(*members[1].Id.Get(), 0);
  EXPECT_FALSE(members[2].Id.IsSet());
  EXPECT_EQ(Json(*e), R"({"completed":true,"data":{"sections":[{"enumeration":[{"id":null,"name":"Pending"},)"
                      R"({"id":0,"name":"Active"},{"name":"Gone"}],"section":"DomainStatus"}]}})");

  // An exact key wins over a case-insensitive one, whatever their order.
  Result<MarrowlakeTarnwickRESTApiLimit> limit =
      Decode<MarrowlakeTarnwickRESTApiLimit>(R"({"DAY":1,"day":2,"Hour":3})");
  ASSERT_TRUE(limit.ok());
  EXPECT_EQ(Json(*limit), R"({"day":2,"hour":3})");
  // null makes an optional field absent again.
  EXPECT_EQ(RoundTrip<MarrowlakeTarnwickRESTApiLimit>(R"({"day":1,"day":null})"), "{}");
}

// A message names the kind of JSON value found, the model and key, and the expected type; a number
// is also quoted as it stood in the input. Without an enclosing field, as for [1], it names the
// target type alone.
TEST(ModelRead, TypeErrors) {
  struct Case {
    const char* name;
    const char* json;
    const char* want;
  } cases[] = {
      {"string into int32", R"({"day":"1"})",
       "json: cannot unmarshal string into Go struct field MarrowlakeTarnwickRESTApiLimit.day of type int32"},
      {"fraction into int32", R"({"day":1.5})",
       "json: cannot unmarshal number 1.5 into Go struct field MarrowlakeTarnwickRESTApiLimit.day of type int32"},
      {"int32 overflow", R"({"day":2147483648})",
       "json: cannot unmarshal number 2147483648 into Go struct field MarrowlakeTarnwickRESTApiLimit.day of type "
       "int32"},
      {"object into int32", R"({"hour":{}})",
       "json: cannot unmarshal object into Go struct field MarrowlakeTarnwickRESTApiLimit.hour of type int32"},
      {"top level", R"([1])",
       "json: cannot unmarshal array into Go value of type apiclient.MarrowlakeTarnwickRESTApiLimit"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeError<MarrowlakeTarnwickRESTApiLimit>(c.json), c.want) << c.name;

  // For a nested field the message joins the innermost model's name to the full path of keys from
  // the top: the model is MarrowlakeTarnwickRESTApiLimit, the path usageLimits.limits.day.
  EXPECT_EQ(DecodeError<TestsEnvelope>(R"({"usageLimits":{"limits":{"day":true}}})"),
            "json: cannot unmarshal bool into Go struct field MarrowlakeTarnwickRESTApiLimit.usageLimits.limits.day "
            "of type int32");
  EXPECT_EQ(
      DecodeError<TestsEnvelope>(R"({"errors":{}})"),
      "json: cannot unmarshal object into Go struct field "
      "MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel"
      ".errors of type []apiclient.MarrowlakeTarnwickViewModelsMessageModel");
  EXPECT_NE(DecodeError<TestsEnvelope>(R"({"traceId":5})"), "<decoded>");
  // 9223372036854775808 is 2^63, one more than an int64 can hold.
  EXPECT_NE(DecodeError<TestDefinition>(TestWith(R"("id":9223372036854775808)")), "<decoded>");
  // An exponent is refused for an integer field even though 1e3 is a whole number.
  EXPECT_NE(DecodeError<TestDefinition>(TestWith(R"("id":1e3)")), "<decoded>");
}

// 9007199254740993 is 2^53+1, which a double cannot hold, so reading through one would give
// ...992. 8589934593 is 2^33+1, which would be cut to 1 in 32 bits.
TEST(ModelRead, IntegerWidthsStayExact) {
  std::string json =
      TestWith(R"("id":9007199254740993,"testRequestData":{"id":7,"requestData":"s","testId":8589934593})");
  Result<TestDefinition> t = Decode<TestDefinition>(json);
  ASSERT_TRUE(t.ok()) << t.error().Message();
  EXPECT_EQ(*t->Id, 9007199254740993);
  EXPECT_EQ(t->TestRequestData->TestId, 8589934593);
}

TEST(ModelRead, FloatFields) {
  // 1.0000000000000002 is the next double after 1, so losing a single bit would show. The whole
  // number 3 comes back without a fraction or exponent.
  EXPECT_EQ(RoundTrip<MarrowlakeTarnwickViewModelsQuellinPointsPerDay>(
                R"({"pointsPerDay":3,"totalPointsPercentPerDay":1.0000000000000002})"),
            R"({"pointsPerDay":3,"totalPointsPercentPerDay":1.0000000000000002})");
  EXPECT_EQ(RoundTrip<MarrowlakeTarnwickRESTCommonResponseV20TestApdexThresholdAPIModel>(
                R"({"testTimeApdexThresholdWarning":0.1,"testTimeApdexThresholdCritical":1e-7})"),
            R"({"testTimeApdexThresholdCritical":1e-7,"testTimeApdexThresholdWarning":0.1})");
  EXPECT_NE(DecodeError<MarrowlakeTarnwickRESTCommonResponseV20TestApdexThresholdAPIModel>(
                R"({"testTimeApdexThresholdWarning":1e39})"),
            "<decoded>");
  // The largest float32 as it is written, a little above its exact value,
  // reads back; what rounds beyond it does not.
  for (const char* largest : {"3.4028235e38", "-3.4028235e+38", "3.40282356e38"}) {
    // All three spellings round to the largest float32 in size, so each is written in the same
    // shortest form, and only the sign is carried over.
    EXPECT_EQ(RoundTrip<MarrowlakeTarnwickRESTCommonResponseV20TestApdexThresholdAPIModel>(
                  std::string(R"({"testTimeApdexThresholdWarning":)") + largest + "}"),
              std::string(R"({"testTimeApdexThresholdWarning":)") + (largest[0] == '-' ? "-" : "") + "3.4028235e+38}")
        << largest;
  }
  // The largest float32 is about 3.40282347e38, and values from about 3.40282357e38 up round
  // beyond it. So 3.40282356e38 above still fits, and 3.4028236e38 does not.
  EXPECT_NE(DecodeError<MarrowlakeTarnwickRESTCommonResponseV20TestApdexThresholdAPIModel>(
                R"({"testTimeApdexThresholdWarning":3.4028236e38})"),
            "<decoded>");
}

TEST(ModelRead, MalformedBodiesAreErrors) {
  std::string full = std::string(R"({"completed":true,"data":{"tests":[)") + kMinTest + "]}}";
  // The cuts leave an empty body, a lone brace, a text ending inside the first key, one cut
  // halfway, and one lacking just its last brace.
  for (size_t cut : {size_t(0), size_t(1), size_t(10), full.size() / 2, full.size() - 1}) {
    EXPECT_NE(DecodeError<TestsEnvelope>(full.substr(0, cut)), "<decoded>") << cut;
  }
  // The fourth text is a complete object followed by one brace too many, so the reader has to
  // check what comes after the value as well.
  for (const char* bad : {"{\"completed\":tru}", "{,}", "nul", "{\"a\":1}}", "\x01"}) {
    EXPECT_NE(DecodeError<TestsEnvelope>(bad), "<decoded>") << bad;
  }
  std::string deep = R"({"data":{"tests":[)";
  // Nesting this deep must end in an ordinary error; a reader that recursed once per bracket
  // without a limit could run out of stack.
  for (int i = 0; i < 50000; ++i) deep += '[';
  EXPECT_NE(DecodeError<TestsEnvelope>(deep), "<decoded>");
}

// The model contains itself in three ways: directly, through internetServiceType, and in the
// subServices list.
TEST(ModelRead, RecursiveModels) {
  const char* json = R"({"id":1,"name":"a","associatedInternetService":{"id":2,"name":"b"},)"
                     R"("internetServiceType":{"services":[{"id":3,"name":"c"}]},"subServices":[{"id":4,"name":"d"}]})";
  Result<MarrowlakeTarnwickViewModelsInternetServiceModel> s =
      Decode<MarrowlakeTarnwickViewModelsInternetServiceModel>(json);
  ASSERT_TRUE(s.ok()) << s.error().Message();
  ASSERT_TRUE(s->AssociatedInternetService);
  EXPECT_EQ(s->AssociatedInternetService->Name, "b");
  // Copying must duplicate the nested service as well. If copy and original shared it, the
  // renaming below would show up in both.
  auto copy = *s;
  EXPECT_EQ(copy, *s);
  copy.AssociatedInternetService->Name = "changed";
  EXPECT_EQ(s->AssociatedInternetService->Name, "b");
  // The required-key check reaches recursive elements too: the outer object is complete, but its
  // sub-service has no name.
  EXPECT_EQ(
      DecodeError<MarrowlakeTarnwickViewModelsInternetServiceModel>(R"({"id":1,"name":"a","subServices":[{"id":4}]})"),
      "no value given for required property name");
}

// A wrapper starts unset, and once filled it is written as the envelope itself, with no extra
// layer around it.
TEST(ModelRead, NullableWrapperOfAnEnvelope) {
  Nullable<EnumEnvelope> wrapper;
  EXPECT_FALSE(wrapper.IsSet());
  Result<EnumEnvelope> e = Decode<EnumEnvelope>(R"({"errors":[{"message":"bad"}]})");
  ASSERT_TRUE(e.ok());
  wrapper.Set(*e);
  EXPECT_EQ(*wrapper.Get()->Errors->at(0).Message.Get(), "bad");
  std::string out;
  ASSERT_TRUE(WriteJson(wrapper, out).ok());
  EXPECT_EQ(out, R"({"errors":[{"message":"bad"}]})");
}

TEST(ModelRead, InvalidUtf8IsReplaced) {
  // The reader keeps U+FFFD itself, which the writer then leaves as it is.
  EXPECT_EQ(RoundTrip<MarrowlakeTarnwickViewModelsMessageModel>("{\"message\":\"a\xff\"}"),
            "{\"message\":\"a\xEF\xBF\xBD\"}");
}

// These records ignore undeclared keys, so the "x" inside the test item is accepted and missing
// from the text written back.
TEST(ModelRead, AliasRecords) {
  Result<aliases::OuterTestStatusResponse> r = Decode<aliases::OuterTestStatusResponse>(
      R"({"completed":true,"data":{"tests":[{"id":5,"status":{"id":1,"name":"Inactive"},"x":1}]},)"
      R"("messages":[{"id":"m","message":"hi"}],"traceId":"t"})");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ(*r->TraceId, "t");
  EXPECT_EQ(*r->Messages->at(0).Message.Get(), "hi");
  EXPECT_EQ(Json(*r), R"({"completed":true,"data":{"tests":[{"id":5,"status":{"id":1,"name":"Inactive"}}]},)"
                      R"("messages":[{"id":"m","message":"hi"}],"traceId":"t"})");
}

TEST(ModelRead, EqualModelsWriteIdenticalBytes) {
  // The last brace of this text closes the whole object, one more than the spliced members need,
  // so TestWith's own brace is left over and has to come off.
  std::string a = TestWith(R"("labels":[],"description":null,"url":"u","advancedSettings":{"pingCount":3}})");
  a.pop_back();  // TestWith closed the object already
  // kMinTest + 1 skips the opening brace, so its members follow the ones placed in front here.
  // Both texts thus hold the same members in a different order.
  std::string b =
      R"({"url":"u","advancedSettings":{"pingCount":3},"description":null,"labels":[],)" + std::string(kMinTest + 1);
  Result<TestDefinition> ta = Decode<TestDefinition>(a);
  Result<TestDefinition> tb = Decode<TestDefinition>(b);
  ASSERT_TRUE(ta.ok()) << ta.error().Message();
  ASSERT_TRUE(tb.ok()) << tb.error().Message();
  EXPECT_EQ(*ta, *tb);
  // Neither the input order nor the history of a model may influence the text, so equal models
  // must give the same bytes.
  EXPECT_EQ(Json(*ta), Json(*tb));
}

// Describe turns a model into a tree of nodes that carry type names, field names and values. Field
// names are those of the C++ members, such as Id, and not the JSON keys.
TEST(ModelDescribe, StructFieldsAndWrappers) {
  MarrowlakeTarnwickViewModelsEnumLookupModel1SystemNullable1SystemInt32 member;
  member.Id.SetNull();
  fmtx::NodePtr node = Describe(member);
  ASSERT_EQ(node->kind, fmtx::Node::Kind::kStruct);
  EXPECT_EQ(node->text, "MarrowlakeTarnwickViewModelsEnumLookupModel1SystemNullable1SystemInt32");
  ASSERT_EQ(node->fields.size(), 2u);
  EXPECT_EQ(node->fields[0].name, "Id");
  EXPECT_EQ(node->fields[0].value->kind, fmtx::Node::Kind::kNullable);
  EXPECT_EQ(node->fields[0].value->text, "NullableInt32");
  // For a nullable node, set with no value means null, and not set means absent; both have to be
  // checked to tell the two apart.
  EXPECT_TRUE(node->fields[0].value->nullable_is_set);
  EXPECT_EQ(node->fields[0].value->nullable_value, nullptr);
  EXPECT_EQ(node->fields[1].value->text, "NullableString");
  EXPECT_FALSE(node->fields[1].value->nullable_is_set);

  TestDefinition t;
  t.Id = 5;
  node = Describe(t);
  ASSERT_EQ(node->fields[0].name, "Actions");
  // An optional list that was never engaged still has its field in the tree, with a nil node,
  // whereas JSON leaves it out.
  EXPECT_EQ(node->fields[0].value->kind, fmtx::Node::Kind::kNil);
  const fmtx::Field* id = nullptr;
  const fmtx::Field* monitor = nullptr;
  // Looks the fields up by name, so the test does not depend on their positions. The pointers lead
  // into node's own field list and hold only while node keeps this tree.
  for (const auto& f : node->fields) {
    if (f.name == "Id") id = &f;
    if (f.name == "Monitor") monitor = &f;
  }
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->value->int_value, 5);
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->value->text, "MarrowlakeTarnwickEnumsTestDisplayMonitorType");

  Nullable<EnumEnvelope> wrapper;
  // The type name is "Nullable" followed by the wrapped type's name, and it is there even though
  // the wrapper is unset.
  EXPECT_EQ(Describe(wrapper)->text,
            "NullableMarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV20Enumeration"
            "Response");
}

// The JSON key has an underscore that the member name lacks, so the two cannot be derived from
// each other by changing the first letter's case alone.
TEST(ModelDescribe, NetworkEdgeFieldNames) {
  MarrowlakeTarnwickResponseNetworkGraphEdge edge;
  edge.DestinationFailureFailedPacketCount = 1;
  fmtx::NodePtr node = Describe(edge);
  bool found = false;
  for (const auto& f : node->fields) found = found || f.name == "DestinationFailureFailedPacketCount";
  EXPECT_TRUE(found);
  EXPECT_EQ(Json(edge), R"({"destinationFailure_FailedPacketCount":1})");
}

}  // namespace
}  // namespace ml::apiclient
