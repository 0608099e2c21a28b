// `test update`: the --value text as the value sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "internal/jsonx/value.h"
#include "internal/usecase/scheduledtest/updater.h"
#include "scheduled_fakes.h"

namespace ml::usecase::scheduledtest {
namespace {

// One pair of matching outer quotes is removed first. If the rest then starts with [ or {, it is
// parsed as JSON; otherwise it is sent as a string. So "[1,2]" in quotes becomes an array, true
// and 42 stay strings, a lone quote is kept, and a leading space keeps " {..." a string.
TEST(ScheduledUpdaterTest, ParseValueForAPI) {
  struct Case {
    std::string text;
    std::string want_json;  // the value as compact JSON
  };
  const Case cases[] = {
      {"'My Name'", R"("My Name")"},
      {"\"\"", R"("")"},
      {"\"", R"("\"")"},
      {"'", R"("'")"},
      {"true", R"("true")"},
      {"42", R"("42")"},
      {"\"it's\"", R"("it's")"},
      {"'\"inner\"'", R"("\"inner\"")"},
      {R"([{"name":"automation","values":["marrowlake-cli"]}])",
       R"([{"name":"automation","values":["marrowlake-cli"]}])"},
      {R"("[1,2]")", "[1,2]"},
      {R"({"a":null,"b":true})", R"({"a":null,"b":true})"},
      {R"( {"a":1})", R"(" {\"a\":1}")"},
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    Result<jsonx::Value> value = parseValueForAPI(c.text);
    ASSERT_TRUE(value.ok()) << c.text << ": " << value.error().Message();
    std::string json;
    ASSERT_TRUE(jsonx::Write(*value, json).ok());
    EXPECT_EQ(json, c.want_json) << c.text;
  }
}

TEST(ScheduledUpdaterTest, MalformedStructuredValueSendsNothing) {
  // Each text starts with a bracket once its quotes are gone, so it must parse and cannot fall
  // back to a string. 1e400 is too large for a double, and the last text has a stray character
  // after a complete object.
  for (const std::string text : {R"({"name":)", "[1,", "'{oops}'", "[1e400]", R"({"a":1}x)"}) {
    Result<jsonx::Value> value = parseValueForAPI(text);
    ASSERT_FALSE(value.ok()) << text;
    const std::string& message = value.error().Message();
    EXPECT_EQ(message.rfind("invalid JSON: ", 0), 0u) << text;
    // Searches from the second character on, to catch a prefix that was added twice.
    EXPECT_EQ(message.find("invalid JSON", 1), std::string::npos) << "said once: " << message;
    EXPECT_FALSE(value.error().Unwrap().IsNull()) << "the decoder's error stays reachable";
  }
  auto client = std::make_shared<testing_support::FakeTestClient>();
  auto updater = NewTestUpdater(service::scheduledtest::NewTestService(client, nullptr, nullptr));
  flags::scheduledtest::TestUpdateFlags f;
  f.TestID = 3;
  f.Path = "/labels";
  // The ID and path are valid, so the broken value alone stops the update. The empty call list
  // shows that it stops before the client is used at all.
  f.Value = "[1,";
  EXPECT_FALSE(updater->ExecuteUpdateTest(Context::Background(), f).ok());
  EXPECT_TRUE(client->calls.empty());
}

}  // namespace
}  // namespace ml::usecase::scheduledtest
