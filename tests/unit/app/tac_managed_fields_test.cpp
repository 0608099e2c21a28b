// Which fields a definition file manages and when a live test already is what
// the file says: the comparison behind every planned update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/jsonx/value.h"
#include "internal/plan/managed_fields.h"
#include "internal/usecase/testsascode/plan_maker.h"

namespace ml::plan {
namespace {

// The check is EXPECT rather than ASSERT because gtest's ASSERT macros need a function that
// returns void. Text that fails to parse therefore marks the test failed and the test goes on with
// a default-built value.
jsonx::Value J(const std::string& text) {
  Result<jsonx::Value> parsed = jsonx::Parse(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return parsed.ok() ? *parsed : jsonx::Value();
}

// The walk goes down through plain objects and stops at a list, an identity object such as
// {"name": "API"} or {"id": 1}, a plain value, or an empty object. The top-level id and changeDate
// and the testId inside testRequestData get no pointer.
TEST(ManagedFieldsTest, PointersStopAtListsIdentitiesAndValues) {
  const jsonx::Value file = J(R"({"id": 5, "changeDate": "x", "name": "n", "monitor": {"name": "API"},
      "labels": [{"name": "a"}], "advancedSettings": {"viewportHeight": 3, "matchSelfZoneBy": {"id": 1}},
      "testRequestData": {"testId": 9, "requestData": "s"}, "a/b": {"c~d": 1}, "empty": {}})");
  // The vectors are compared in order, so the pointers must come out sorted: "a/b" stands near the
  // end of the file text but first here. In a JSON Pointer a slash inside a key is written ~1 and
  // a tilde ~0, which turns "a/b" and "c~d" into /a~1b/c~0d.
  const std::vector<std::string> want = {"/a~1b/c~0d",
                                         "/advancedSettings/matchSelfZoneBy",
                                         "/advancedSettings/viewportHeight",
                                         "/empty",
                                         "/labels",
                                         "/monitor",
                                         "/name",
                                         "/testRequestData/requestData"};
  EXPECT_EQ(ManagedPointers(file), want);
  EXPECT_EQ(At(file, "/a~1b/c~0d")->AsNumber(), 1);
  EXPECT_EQ(At(file, "/advancedSettings/missing"), nullptr);
}

TEST(ManagedFieldsTest, Covers) {
  struct Case {
    const char* name;
    const char* file;
    const char* desired;
    const char* live;  // nullptr: the live test lacks the field
    bool covered;
  };
  // Identity rows show that ids decide when both sides have one: 25 matches 25 although "api" and
  // "API" differ. Without an id in the desired value, names are compared ignoring case. The large
  // numbers guard against comparing as doubles, since 2^53 + 1 = 9007199254740993 has no double of
  // its own and would round to 9007199254740992.
  const Case cases[] = {
      {"same text", R"("a")", R"("a")", R"("a")", true},
      {"other text", R"("a")", R"("a")", R"("b")", false},
      {"number forms", "1.0", "1", "1e0", true},
      {"other number", "1", "1", "2", false},
      {"identity by id, name filled by the service", R"({"name": "api"})", R"({"id": 25, "name": "api"})",
       R"({"id": 25, "name": "API"})", true},
      {"identity with another id", R"({"id": 18})", R"({"id": 18})", R"({"id": 25, "name": "API"})", false},
      {"identity by name when unresolved", R"({"name": "api"})", R"({"name": "api"})", R"({"name": "API"})", true},
      {"absent like null", "null", "null", nullptr, true},
      {"absent like an empty list", "[]", "[]", nullptr, true},
      {"absent text", R"("a")", R"("a")", nullptr, false},
      {"keys the service adds are ignored", R"({"name": "x"})", R"({"name": "x"})", R"({"id": 7, "name": "x"})", true},
      {"lists element by element", R"([{"name": "x"}])", R"([{"name": "x"}])", R"([{"id": 1, "name": "x"}])", true},
      {"lists of another length", R"(["a"])", R"(["a"])", R"(["a", "b"])", false},
      {"lists in another order", R"(["a", "b"])", R"(["a", "b"])", R"(["b", "a"])", false},
      {"an empty object sets nothing", "{}", R"({"testId": 0})", nullptr, true},
      {"true is not 1", "true", "true", "1", false},
      {"integers beyond 2^53 by their digits", "9007199254740993", "9007199254740993", "9007199254740992", false},
      {"the same integer beyond 2^53", "9007199254740993", "9007199254740993", "9007199254740993", true},
      {"the largest integer", "9223372036854775807", "9223372036854775807", "9223372036854775806", false},
      {"2^53 written out and as the double 2^53 + 1 reads as", "9007199254740992", "9007199254740992",
       "9.007199254740993e15", true},
  };
  for (const Case& c : cases) {
    // The value has to outlive the call, because Covers gets its address. When the case has no
    // live text a null pointer is passed instead, and this default value goes unused.
    const jsonx::Value live = c.live != nullptr ? J(c.live) : jsonx::Value();
    EXPECT_EQ(Covers(J(c.file), J(c.desired), c.live != nullptr ? &live : nullptr), c.covered) << c.name;
  }
}

TEST(ManagedFieldsTest, DigestIgnoresServiceOwnedFieldsOnly) {
  const std::string base = ManagedDigest(J(R"({"id": 1, "changeDate": "a", "name": "n"})"));
  EXPECT_EQ(ManagedDigest(J(R"({"id": 2, "changeDate": "b", "name": "n"})")), base);
  EXPECT_NE(ManagedDigest(J(R"({"id": 1, "changeDate": "a", "name": "m"})")), base);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // digest names its own algorithm.
  EXPECT_EQ(base.rfind("fnv1a64:", 0), 0u);
}

TEST(ManagedFieldsTest, CompareWithLiveSendsStatusApart) {
  const jsonx::Value file = J(R"({"name": "new", "status": {"name": "Inactive"}, "description": "same"})");
  // The desired value holds a divisionId the file never mentions. Live has 3 and desired has 0,
  // yet no difference is expected, because only fields the file sets are compared.
  const jsonx::Value desired = J(R"({"name": "new", "status": {"id": 1, "name": "Inactive"}, "description": "same",
      "divisionId": 0})");
  const jsonx::Value live = J(R"({"id": 7, "changeDate": "d", "name": "old", "status": {"id": 0, "name": "Active"},
      "description": "same", "divisionId": 3})");
  PlannedTest planned;
  usecase::testsascode::CompareWithLive(file, desired, live, planned);
  EXPECT_EQ(planned.action, Action::kUpdate);
  // The count is asserted before indexing, since a shorter list would make the next lines read
  // past its end.
  ASSERT_EQ(planned.differences.size(), 2u);
  EXPECT_EQ(planned.differences[0].pointer, "/name");
  EXPECT_EQ(planned.differences[1].pointer, "/status");
  // Two fields differ but only the name becomes an operation; the status change travels in
  // planned.status instead.
  ASSERT_EQ(planned.operations.size(), 1u);
  EXPECT_EQ(planned.operations[0].first, "/name");
  ASSERT_TRUE(planned.status.has_value());
  EXPECT_EQ(planned.change_date, "d");

  // The same desired and live values now give no change, because this file sets only the
  // description. A fresh PlannedTest keeps results of the first comparison out of this one.
  PlannedTest same;
  usecase::testsascode::CompareWithLive(J(R"({"description": "same"})"), desired, live, same);
  EXPECT_EQ(same.action, Action::kUnchanged);
}

}  // namespace
}  // namespace ml::plan
