// An answer that is only printed through plain field paths is written only as
// far as the paths read it; every field path must print what it prints from
// the whole answer, and a field that cannot be used must still show the whole
// answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apiclient/decode.h"
#include "apiclient/models.h"
#include "internal/output/output_processor.h"
#include "tests/unit/output/answer_roads.h"

namespace ml::output {
namespace {

using roads::kJSON;
using roads::kTable;
using roads::Printed;

using TestsEnvelope = apiclient::
    MarrowlakeTarnwickRESTCommonResponseAPIResponse1MarrowlakeTarnwickRESTCommonResponseV37TestTestResponseModel;

std::string Test(int id, const std::string& extra) {
  return R"({"divisionId":1,"id":)" + std::to_string(id) +
         R"(,"monitor":{"id":18,"name":"Chrome"},"name":"T<&>","productId":2,"startTime":"2025-01-01T00:00:00Z",)"
         R"("status":{"id":0,"name":"Active"},"testType":{"id":25,"name":"Playwright"})" +
         extra + "}";
}

const std::string kAnswer =
    R"({"traceId":"t-1","completed":true,"data":{"hasMore":false,"tests":[)" +
    Test(7, R"(,"actions":[{"name":"Run","id":3},{"name":"Stop","id":4}],"labels":[{"name":"a","values":["x","y"]}])") +
    "," + Test(8, R"(,"description":"second","thresholdRestModel":{"testTimeApdexThresholdWarning":1E-7})") + "," +
    Test(9, R"(,"labels":[{"name":"b","values":[]}])") + "]}}";

TEST(FieldsReadTest, TellsTheKeysOfPlainPathsOnly) {
  using Paths = std::vector<std::vector<std::string>>;
  EXPECT_EQ(FieldsRead({"data.tests[].id"}), (Paths{{"data", "tests", "id"}}));
  EXPECT_EQ(FieldsRead({".data.tests[0].monitor", "completed"}), (Paths{{"data", "tests", "monitor"}, {"completed"}}));
  EXPECT_EQ(FieldsRead({}), std::nullopt);
  EXPECT_EQ(FieldsRead({"."}), std::nullopt);
  EXPECT_EQ(FieldsRead({".[]"}), std::nullopt) << "a path of no keys reads the whole answer";
  EXPECT_EQ(FieldsRead({"data.tests[].id", ".data | keys"}), std::nullopt) << "jq reads the whole answer";
}

TEST(FieldsReadTest, EveryRoadPrintsWhatTheWholeAnswerGives) {
  const std::vector<std::vector<std::string>> field_sets = {
      {"data.tests[].id"},
      {"traceId"},
      {"data.tests[0].monitor"},                     // an object kept whole
      {"data.tests[-1].labels[].values"},            // lists within lists
      {"data.tests[].actions[].name", "completed"},  // two paths
      {"data", "data.tests[].id"},                   // one path ends where another goes on
      {"data.tests[].id", "data"},                   // the same the other way round
      {"data.tests[].nosuch"},                       // missing keys give null
      {"data.tests[5].id"},                          // so does a missing index
      {"data.tests[].thresholdRestModel.testTimeApdexThresholdWarning"},
      {"data.test[].id"},                    // null cannot be iterated: the whole answer
      {"data.tests.id"},                     // a key of a list: the whole answer
      {"data.tests[0][0]"},                  // an index of an object: the whole answer
      {"data.tests[].id", "data.nosuch[]"},  // one field of two fails
      {"data.tests[].monitor[]"},            // iterating an object is left to jq
      {"data.tests[].id | tostring"},        // not a plain path
  };
  for (const auto& fields : field_sets) {
    SCOPED_TRACE(fields.front() + (fields.size() > 1 ? ", " + fields.back() : ""));
    for (int format : {kJSON, kTable}) {
      const std::string printed = Printed<TestsEnvelope>(format, fields, kAnswer);
      EXPECT_EQ(printed.rfind("roads differ", 0), std::string::npos) << printed;
      EXPECT_EQ(printed.rfind("error:", 0), std::string::npos) << printed;
    }
  }
}

TEST(FieldsReadTest, ThePartHoldsOnlyTheFieldsRead) {
  auto kept = apiclient::jsonrewrite::KeptFields::FromPaths(FieldsRead({"data.tests[].id", "completed"}));
  apiclient::ApiResult<TestsEnvelope> decoded =
      apiclient::DecodeRaw<TestsEnvelope>(roads::RawAnswer(kAnswer), {true, kept.get()});
  ASSERT_FALSE(decoded.error);
  ASSERT_TRUE(decoded.written.has_value());
  EXPECT_EQ(*decoded.written, R"({"completed":true,"data":{"tests":[{"id":7},{"id":8},{"id":9}]}})");
  ASSERT_TRUE(decoded.written_whole);
  std::optional<std::string> whole = decoded.written_whole();
  ASSERT_TRUE(whole.has_value());
  Result<TestsEnvelope> model = apiclient::Decode<TestsEnvelope>(kAnswer);
  ASSERT_TRUE(model.ok());
  Result<std::string> expected = apiclient::MarshalJSON(*model);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(*whole, *expected);
}

}  // namespace
}  // namespace ml::output
