/*
 * Checks the evaluator for simple paths against jq on one fixed answer. The cases list each query
 * with its expected outcome and serve two tests: the first compares results on the parsed document
 * with those of jq, the second compares results taken from the raw text with those on the
 * document. Together they tie the text evaluator to jq, so a new query needs only a line in the
 * list. A last test covers a key the text evaluator will not read past.
 */
#include "internal/output/plain_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/value.h"
#include "internal/output/jq_query.h"

namespace ml::output {
namespace {

using Outcome = PlainPathResult::Outcome;

// Keys in order, as the model writer leaves them.
const char* kAnswer =
    R"({"completed":true,"data":{"empty":[],"matrix":[[1,2],[3,4]],"nothing":null,"obj":{"a":1,"b":2},)"
    R"("tests":[{"id":7,"name":"Alpha","tags":["x","y"]},{"id":8,"name":"Beta"},{"id":9,"name":null}]},)"
    R"("traceId":"tr-9"})";

// Values are compared as compact JSON text, which also makes a mismatch readable.
std::string Compact(const jsonx::Value& value) {
  std::string out;
  EXPECT_TRUE(jsonx::Write(value, out).ok());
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

// The shortcut must agree with jq wherever it answers: the same results (as
// the output gathers them), or a failure where jq fails.
TEST(PlainPathTest, AgreesWithJq) {
  const std::vector<Case>& cases = Cases();
  jsonx::DomElement root;
  ASSERT_TRUE(jsonx::ParseDom(kAnswer, root).ok());
  JqInput jq(root);
  for (const auto& c : cases) {
    PlainPathResult plain = EvaluatePlainPath(root, c.query);
    ASSERT_EQ(plain.outcome, c.outcome) << c.query;
    // jq runs for unsupported queries too, but nothing is then asserted about what it gave.
    Result<jsonx::Value> want = ApplyQuery(jq, c.query);
    if (c.outcome == Outcome::kFailed) {
      EXPECT_FALSE(want.ok()) << c.query << " jq gave " << (want.ok() ? Compact(*want) : "");
    } else if (c.outcome == Outcome::kResults) {
      // ApplyQuery reports "no results" as an error while the shortcut gives an empty list, as for
      // ".data.empty[]". These count as agreement, and there is no jq value to compare.
      if (plain.results.empty()) {
        EXPECT_FALSE(want.ok()) << c.query << ": jq has no results either";
        continue;
      }
      ASSERT_TRUE(want.ok()) << c.query << ": " << want.error().Message();
      std::vector<jsonx::Value> got;
      for (jsonx::DomElement e : plain.results) got.push_back(jsonx::FromDom(e));
      // A single result stands alone and several become a list, matching ApplyQuery:
      // ".data.tests[].id" is compared as [7,8,9]. Only the chosen branch runs, so front() is
      // never read from a moved vector.
      jsonx::Value gathered = got.size() == 1 ? got.front() : jsonx::Value::MakeArray(std::move(got));
      EXPECT_EQ(Compact(gathered), Compact(*want)) << c.query;
    }
  }
}

// On the text itself the results are those of the document; whatever does
// not run through is left to the document.
TEST(PlainPathTest, OnTextGivesTheDocumentsResults) {
  jsonx::DomElement root;
  ASSERT_TRUE(jsonx::ParseDom(kAnswer, root).ok());
  const std::string text = kAnswer;
  for (const auto& c : Cases()) {
    std::vector<jsonx::Value> got;
    const bool answered = EvaluatePlainPathOnText(text, text.size(), c.query, got);
    // The text evaluator answers yes or no, so failed and unsupported queries look the same here.
    ASSERT_EQ(answered, c.outcome == Outcome::kResults) << c.query;
    if (!answered) {
      // Nothing found before giving up may remain, or a caller falling back to the document would
      // have those results twice.
      EXPECT_TRUE(got.empty()) << c.query;
      continue;
    }
    PlainPathResult plain = EvaluatePlainPath(root, c.query);
    // Stops before the loop if the counts differ, since the loop indexes both lists by the same
    // number.
    ASSERT_EQ(got.size(), plain.results.size()) << c.query;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(Compact(got[i]), Compact(jsonx::FromDom(plain.results[i]))) << c.query;
    }
  }
}

// The path itself is plain and the document holds 2 for it; the escaped quote in the key before
// "data" is enough to decline.
TEST(PlainPathTest, OnTextLeavesKeysWithEscapesToTheDocument) {
  const std::string text = R"({"a\"b":1,"data":{"id":2}})";
  std::vector<jsonx::Value> got;
  EXPECT_FALSE(EvaluatePlainPathOnText(text, text.size(), ".data.id", got));
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace ml::output
