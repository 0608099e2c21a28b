#include "internal/output/plain_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/jsonx/value.h"
#include "internal/jsonx/written_json.h"
#include "internal/output/jq_query.h"

namespace ml::output {
namespace {

using Outcome = PlainPathResult::Outcome;

// Keys in order, as the model writer leaves them.
const char* kAnswer =
    R"({"completed":true,"data":{"empty":[],"matrix":[[1,2],[3,4]],"nothing":null,"obj":{"a":1,"b":2},)"
    R"("tests":[{"id":7,"name":"Alpha","tags":["x","y"]},{"id":8,"name":"Beta"},{"id":9,"name":null}]},)"
    R"("traceId":"tr-9"})";

// Written text as the output prints it compactly.
std::string Compact(std::string_view written) {
  std::string out;
  EXPECT_TRUE(jsonx::WriteWrittenJson(written, jsonx::WrittenForm::kAnyResult, jsonx::kCompactJson,
                                      jsonx::WrittenNumbers::kThroughDouble, out)
                  .ok())
      << written;
  return out;
}

// kResults may come with no results at all, and kFailed means jq fails as well. kUnsupported only
// says the shortcut gives no answer; jq may well have one, as for ".data | .tests".
struct Case {
  const char* query;
  Outcome outcome;
};

// Stepping into null gives null, so ".data.tests[99].id" has one null result, but iterating null
// fails. One failing element fails the whole query: in ".data.tests[].tags[]" the x and y of Alpha
// do not survive Beta's missing tags.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {".", Outcome::kResults},
      {".completed", Outcome::kResults},
      {".data.tests[].id", Outcome::kResults},
      {".data.tests[].name", Outcome::kResults},
      {".data.tests[0]", Outcome::kResults},
      {".data.tests[-1].id", Outcome::kResults},
      {".data.tests[-9]", Outcome::kResults},  // before the start: null
      {".data.tests[99].id", Outcome::kResults},
      {".data.tests[].tags", Outcome::kResults},
      {".data.tests[0].tags[]", Outcome::kResults},
      {".data.matrix[][]", Outcome::kResults},
      {".data.matrix[1][0]", Outcome::kResults},
      {".missing", Outcome::kResults},
      {".missing.deeper[3]", Outcome::kResults},
      {".data.nothing.x", Outcome::kResults},
      {".data.empty[]", Outcome::kResults},  // no results at all
      {".[]", Outcome::kUnsupported},        // iterating an object
      {".data.obj[]", Outcome::kUnsupported},
      {".data.tests[].tags[]", Outcome::kFailed},  // Beta has no tags: null cannot be iterated
      {".completed.x", Outcome::kFailed},
      {".traceId[0]", Outcome::kFailed},
      {".data.tests.id", Outcome::kFailed},
      {".data.tests[1:2]", Outcome::kUnsupported},
      {".data | .tests", Outcome::kUnsupported},
      {".data.tests.[0]", Outcome::kUnsupported},
      {".data.\"tests\"", Outcome::kUnsupported},
      {".data.tests[0]?", Outcome::kUnsupported},
      {"..", Outcome::kUnsupported},
      {".data.", Outcome::kUnsupported},
  };
  return cases;
}

// The walk must agree with jq wherever it answers: the same results (as
// the output gathers them), or a failure where jq fails.
TEST(PlainPathTest, AgreesWithJq) {
  const std::vector<Case>& cases = Cases();
  JqInput jq(kAnswer);
  for (const auto& c : cases) {
    PlainPathResult plain = EvaluatePlainPath(kAnswer, c.query);
    ASSERT_EQ(plain.outcome, c.outcome) << c.query;
    // The writers' text is walked without reading what lies off the path.
    PlainPathResult walked = EvaluatePlainPath(kAnswer, c.query, jsonx::TextOrigin::kWriters);
    EXPECT_EQ(walked.outcome, plain.outcome) << c.query;
    EXPECT_EQ(walked.results, plain.results) << c.query;
    Result<std::string> want = ApplyQuery(jq, c.query);
    if (c.outcome == Outcome::kFailed) {
      EXPECT_FALSE(want.ok()) << c.query << " jq gave " << (want.ok() ? *want : "");
    } else if (c.outcome == Outcome::kResults) {
      if (plain.results.empty()) {
        EXPECT_FALSE(want.ok()) << c.query << ": jq has no results either";
        continue;
      }
      ASSERT_TRUE(want.ok()) << c.query << ": " << want.error().Message();
      const std::string gathered = GatheredResults(plain.results);
      EXPECT_EQ(Compact(gathered), Compact(*want)) << c.query;
    } else {
      EXPECT_TRUE(plain.results.empty()) << c.query;
    }
  }
}

// Results are parts of the text as written; a missing key gives null.
TEST(PlainPathTest, ResultsAreThePartsOfTheText) {
  PlainPathResult plain = EvaluatePlainPath(kAnswer, ".data.tests[].name");
  ASSERT_EQ(plain.outcome, Outcome::kResults);
  EXPECT_EQ(plain.results, (std::vector<std::string_view>{R"("Alpha")", R"("Beta")", "null"}));
  plain = EvaluatePlainPath(kAnswer, ".data.tests[-1]");
  ASSERT_EQ(plain.outcome, Outcome::kResults);
  EXPECT_EQ(plain.results, (std::vector<std::string_view>{R"({"id":9,"name":null})"}));
  plain = EvaluatePlainPath(kAnswer, ".data.obj.z");
  ASSERT_EQ(plain.outcome, Outcome::kResults);
  EXPECT_EQ(plain.results, (std::vector<std::string_view>{"null"}));
}

// In the writers' text a key past the one looked for says it is missing;
// what follows it is passed over, strings with escapes and brackets included.
TEST(PlainPathTest, WritersTextMissingKeysAndWhatFollows) {
  const char* text =
      R"({"a":[{"b":"x\"}{[","c":{"d":[1,{"e":"]\\"}]}},{"c":2,"z":[]},{}],"k":"\u003c}","m":{"n":null}})";
  ASSERT_TRUE(jsonx::IsWritten(text, jsonx::WrittenForm::kAnswer));
  for (const char* query : {".a[].c", ".a[].c.d", ".a[0].c.d[1].e", ".m.n", ".k", ".a[-1].b", ".a[].b", ".m.a"}) {
    PlainPathResult plain = EvaluatePlainPath(text, query);
    PlainPathResult walked = EvaluatePlainPath(text, query, jsonx::TextOrigin::kWriters);
    EXPECT_EQ(walked.outcome, plain.outcome) << query;
    EXPECT_EQ(walked.results, plain.results) << query;
  }
  // A key with an escape is ordered by the text it stands for, which its
  // written form does not show: it says nothing of the keys after it.
  const char* escaped = R"({"\n":1,"\u0026":3,"Z":2,"_":4})";
  ASSERT_TRUE(jsonx::IsWritten(escaped, jsonx::WrittenForm::kAnswer));
  for (const char* query : {".Z", "._", ".Y", ".a"}) {
    PlainPathResult plain = EvaluatePlainPath(escaped, query);
    PlainPathResult walked = EvaluatePlainPath(escaped, query, jsonx::TextOrigin::kWriters);
    EXPECT_EQ(walked.outcome, plain.outcome) << query;
    EXPECT_EQ(walked.results, plain.results) << query;
  }
  PlainPathResult walked = EvaluatePlainPath(text, ".a[].c", jsonx::TextOrigin::kWriters);
  EXPECT_EQ(walked.results, (std::vector<std::string_view>{R"({"d":[1,{"e":"]\\"}]})", "2", "null"}));
}

// Results vouch for the whole text: text that is not written text, anywhere
// in it, is left to be written again, even far behind the path's end.
TEST(PlainPathTest, ResultsOnlyFromWrittenText) {
  const char* cases[] = {
      R"({"data":{"id":2},"z":1,"a":2})",      // keys out of order after the result
      R"({"data":{"id":2},"z":[1,])",          // not JSON after it
      R"({"data":{"id":2}} )",                 // white space at the end
      R"({"data":{"id":2,"x":"\/"}})",         // a form of a character the writer never makes
      "{\"data\":{\"id\":2,\"x\":\"\xff\"}}",  // bytes that are no UTF-8
  };
  for (const char* text : cases) {
    PlainPathResult plain = EvaluatePlainPath(text, ".data.id");
    EXPECT_EQ(plain.outcome, Outcome::kUnreadable) << text;
    EXPECT_TRUE(plain.results.empty()) << text;
  }
  // Keys with escapes are written text; they never match a plain key.
  PlainPathResult plain = EvaluatePlainPath(R"({"a\"b":1,"data":{"id":2}})", ".data.id");
  ASSERT_EQ(plain.outcome, Outcome::kResults);
  EXPECT_EQ(plain.results, (std::vector<std::string_view>{"2"}));
}

}  // namespace
}  // namespace ml::output
