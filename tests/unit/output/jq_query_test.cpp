/*
 * Runs jq queries against a parsed JSON response and checks the value, or the error text, that
 * comes back. A field is first turned into a query by the rule NormalizeQuery keeps; ApplyQuery
 * then runs it over a JqInput, returning a lone result as it is and several as one list. No result
 * at all is an error, as is a failure after some results. Standard error is captured in places,
 * because the engine must not print there.
 */
#include "internal/output/jq_query.h"

#include <gtest/gtest.h>

#include <string>

#include "internal/jsonx/value.h"

namespace ml::output {
namespace {

using jsonx::Value;

Value Parsed(std::string_view json) {
  Result<Value> value = jsonx::Parse(json);
  EXPECT_TRUE(value.ok()) << json;
  return value.ok() ? *value : Value();
}

const char* kResponse =
    R"({"completed":true,"data":{"deleted":"1","tests":[{"id":7,"name":"Alpha"},{"id":8,"name":"Beta"}],)"
    R"("empty":[]},"traceId":"tr-9"})";

TEST(NormalizeQueryTest, PutsADotInFrontOfPaths) {
  struct Case {
    // Only a missing first dot is added, with no look at the rest: [.data] turns into an index on
    // the input, not a list holding .data.
    std::string field, query;
  } cases[] = {
      {"data.name", ".data.name"}, {".data.name", ".data.name"}, {"", "."}, {".", "."}, {"data[0].id", ".data[0].id"},
      {"data[].id", ".data[].id"}, {"[.data]", ".[.data]"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeQuery(c.field), c.query) << c.field;
}

// Queries that select something: the field and the JSON of its result.
TEST(ApplyQueryTest, Results) {
  struct Case {
    std::string field;
    std::string expected;
  } cases[] = {
      {"data.deleted", R"("1")"},
      {".data.tests[1]", R"({"id":8,"name":"Beta"})"},
      {"nosuchfield", "null"},       // a path to a missing key is no failure
      {"data.tests[].id", "[7,8]"},  // several results become a list, in order
      {"data.tests | length", "2"},
      {"data.tests[0].id + 0.5", "7.5"},
      {".data.tests | map(.name) | join(\",\")", R"("Alpha,Beta")"},
      {". | {b: .traceId, a: .completed}", R"({"a":true,"b":"tr-9"})"},
      {"data.empty", "[]"},
  };
  JqInput input(Parsed(kResponse));
  for (const auto& c : cases) {
    Result<Value> result = ApplyQuery(input, c.field);
    ASSERT_TRUE(result.ok()) << c.field << ": " << result.error().Message();
    // Both sides are compared as parsed values, not as text, so spacing in the expected JSON plays
    // no part.
    EXPECT_EQ(*result, Parsed(c.expected)) << c.field;
  }
}

TEST(ApplyQueryTest, NumbersComeBackAsDoubles) {
  JqInput input(Parsed(R"({"n":[1,2,3]})"));
  Result<Value> result = ApplyQuery(input, "n | add");
  ASSERT_TRUE(result.ok());
  ASSERT_TRUE(result->IsNumber());
  EXPECT_EQ(result->AsNumber(), 6.0);
}

// Failing queries: the start of the expected message. Some of them would crash
// or print to standard error with libjq's defaults.
TEST(ApplyQueryTest, Failures) {
  // The added dot covers only the first path: in data.deleted,completed the second word is read as
  // a function name and does not compile. halt ends a query without a result, while halt_error
  // turns its input into the message. The reduce case wraps null in 1100 arrays to pass the depth
  // limit.
  struct Case {
    std::string field;
    std::string message_start;
  } cases[] = {
      {"data[", R"(failed to parse jq query ".data[": )"},
      {"data.tests[0", R"(failed to parse jq query ".data.tests[0": )"},
      {"data.deleted,completed", R"(failed to parse jq query ".data.deleted,completed": )"},
      {"data.tests.name", R"(jq query error: Cannot index array with string "name")"},
      {"data.deleted | error(\"boom\")", "jq query error: boom"},
      {".data | error({\"code\": 1})", R"(jq query error: {"code":1})"},
      {".data.deleted, .data.tests.name", "jq query error: Cannot index array"},
      {"data.empty[]", R"(no results from jq query ".data.empty[]")"},
      {"data | empty", R"(no results from jq query ".data | empty")"},
      {"data | halt", R"(no results from jq query ".data | halt")"},
      {".traceId | halt_error(5)", "jq query error: tr-9"},
      {"data | input", "jq query error: No more inputs"},
      {"data | input_line_number", "jq query error:"},
      {". as $r | reduce range(1100) as $i (null; [.])", "jq query error: result nested too deeply"},
  };
  JqInput input(Parsed(kResponse));
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    Result<Value> result = ApplyQuery(input, c.field);
    // Taken before the first assertion, since a fatal failure would otherwise leave the capture
    // open, and Google Test allows one at a time.
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result.ok()) << c.field;
    EXPECT_TRUE(result.error().Message().starts_with(c.message_start)) << c.field << ": " << result.error().Message();
    EXPECT_EQ(err, "") << c.field;
  }
}

TEST(ApplyQueryTest, EngineErrorIsKeptInsideTheMessage) {
  JqInput input(Parsed(kResponse));
  Result<Value> result = ApplyQuery(input, "data.tests.name");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().Unwrap().Message(), R"(Cannot index array with string "name")");
}

TEST(ApplyQueryTest, DebugOutputIsNotPrinted) {
  JqInput input(Parsed(kResponse));
  testing::internal::CaptureStderr();
  Result<Value> result = ApplyQuery(input, "traceId | debug");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, Value::String("tr-9"));
}

TEST(ApplyQueryTest, InputIsUnchangedBetweenQueries) {
  JqInput input(Parsed(kResponse));
  // An assignment yields a changed copy; the next query must still see 7, which lets one input
  // serve many queries.
  ASSERT_TRUE(ApplyQuery(input, "data.tests[0].id = 99").ok());
  Result<Value> result = ApplyQuery(input, "data.tests[0].id");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, Value::Number(7));
}

TEST(ApplyQueryTest, TextsKeepTheirBytes) {
  JqInput input(Parsed(R"({"s":"<b>caf\u00e9</b>\u2028\u0000end"})"));
  Result<Value> result = ApplyQuery(input, "s");
  ASSERT_TRUE(result.ok());
  // The length is given because the text holds a zero byte, at which a plain literal would end: 6
  // + 2 + 4 + 3 + 1 + 3 = 19 bytes.
  EXPECT_EQ(*result, Value::String(std::string("<b>caf\xc3\xa9</b>\xe2\x80\xa8\0end", 19)));
}

}  // namespace
}  // namespace ml::output
