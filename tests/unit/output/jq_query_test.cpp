#include "internal/output/jq_query.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/oracle/rendering.h"

namespace ml::output {
namespace {

// An answer's written text, as the output hands it to jq.
std::string Written(std::string_view json) {
  std::string written;
  EXPECT_TRUE(oracle::WrittenOfText(json, written)) << json;
  return written;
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

// Queries that select something: the field and the written text of its result.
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
      {". | {b: .traceId, a: .completed}", R"({"a":true,"b":"tr-9"})"},  // keys sorted
      {". | {\"<\": 1, \"&\": [null]}", R"({"\u0026":[null],"\u003c":1})"},
      {"data.empty", "[]"},
      {". | [infinite, -infinite, nan]", "[+Inf,-Inf,NaN]"},  // numbers JSON cannot hold
  };
  JqInput input(Written(kResponse));
  for (const auto& c : cases) {
    Result<std::string> result = ApplyQuery(input, c.field);
    ASSERT_TRUE(result.ok()) << c.field << ": " << result.error().Message();
    EXPECT_EQ(*result, c.expected) << c.field;
  }
}

// jq reads every number as a double; its results are written as the writer
// writes doubles.
TEST(ApplyQueryTest, NumbersComeBackAsDoubles) {
  JqInput input(R"({"big":9007199254740993,"n":[1,2,3.5]})");
  for (auto [query, want] : {std::pair<const char*, const char*>{"n | add", "6.5"},
                             {"big", "9007199254740992"},
                             {"big * 1000", "9007199254740992000"},
                             {"big * 1000000", "9.007199254740992e+21"}}) {
    Result<std::string> result = ApplyQuery(input, query);
    ASSERT_TRUE(result.ok()) << query;
    EXPECT_EQ(*result, want) << query;
  }
}

// Text that is not written text is no input: it reads as null.
TEST(ApplyQueryTest, InputThatIsNotWrittenText) {
  JqInput input(R"({"b":1,"a":2})");
  Result<std::string> result = ApplyQuery(input, ".");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, "null");
}

// Failing queries: the start of the expected message. Some of them would crash
// or print to standard error with libjq's defaults.
TEST(ApplyQueryTest, Failures) {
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
  JqInput input(Written(kResponse));
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    Result<std::string> result = ApplyQuery(input, c.field);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result.ok()) << c.field;
    EXPECT_TRUE(result.error().Message().starts_with(c.message_start)) << c.field << ": " << result.error().Message();
    EXPECT_EQ(err, "") << c.field;
  }
}

TEST(ApplyQueryTest, EngineErrorIsKeptInsideTheMessage) {
  JqInput input(Written(kResponse));
  Result<std::string> result = ApplyQuery(input, "data.tests.name");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().Unwrap().Message(), R"(Cannot index array with string "name")");
}

TEST(ApplyQueryTest, DebugOutputIsNotPrinted) {
  JqInput input(Written(kResponse));
  // `debug` and `stderr` pass their input on and write nothing themselves.
  for (const char* query : {"traceId | debug", "traceId | stderr", ".traceId|stderr|debug"}) {
    testing::internal::CaptureStderr();
    Result<std::string> result = ApplyQuery(input, query);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << query;
    ASSERT_TRUE(result.ok()) << query;
    EXPECT_EQ(*result, R"("tr-9")") << query;
  }
}

TEST(ApplyQueryTest, InputIsUnchangedBetweenQueries) {
  JqInput input(Written(kResponse));
  ASSERT_TRUE(ApplyQuery(input, "data.tests[0].id = 99").ok());
  Result<std::string> result = ApplyQuery(input, "data.tests[0].id");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, "7");
}

// Texts reach jq as the characters they stand for, and come back written.
TEST(ApplyQueryTest, TextsKeepTheirCharacters) {
  JqInput input(Written(R"({"s":"<b>caf\u00e9</b>\u2028\u0000end","t\"k":1})"));
  for (auto [query, want] :
       {std::pair<const char*, const char*>{"s", R"("\u003cb\u003ecafé\u003c/b\u003e\u2028\u0000end")"},
        {"s | length", "16"},
        {"s | explode[6]", "233"},
        {". | keys", R"(["s","t\"k"])"}}) {
    Result<std::string> result = ApplyQuery(input, query);
    ASSERT_TRUE(result.ok()) << query;
    EXPECT_EQ(*result, want) << query;
  }
}

}  // namespace
}  // namespace ml::output
