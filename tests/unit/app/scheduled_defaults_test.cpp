// The default rules over the three request kinds.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "instant_log_capture.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/timex/time.h"
#include "unit/fixed_clock.h"

namespace ml::defaults {
namespace {

using testing_support::InstantLogCapture;

// Checks the rules that fill in missing request values by calling ApplyDefaults on scheduled, full
// instant and scheduled instant requests. A request is passed by address and inspected afterwards,
// because the defaulter edits the caller's object and returns only a Status. Lookup objects made
// by L serve both as input and as expected outcome. The fixture's defaulter has a frozen clock,
// while the last test supplies its own rule list. Some tests also capture the log, which shows
// whether a rule was considered and whether it fired.
template <class Lookup>
Lookup L(std::optional<int32_t> id, std::optional<std::string> name = std::nullopt) {
  Lookup l;
  l.Id = id;
  l.Name = std::move(name);
  return l;
}

using Monitor = apiclient::MarrowlakeTarnwickEnumsTestDisplayMonitorType;
using Script = apiclient::MarrowlakeTarnwickEnumsTestApiTransactionScriptType;
using Status_ = apiclient::MarrowlakeTarnwickEnumsDomainStatus;
using TestTypeL = apiclient::MarrowlakeTarnwickEnumsTestDisplayTestType;
using InstantTypeL = apiclient::MarrowlakeTarnwickEnumsTestDisplayInstantTestType;
using VersionL = apiclient::MarrowlakeTarnwickEnumsApplicationVersionType;
using RequestData = apiclient::MarrowlakeTarnwickRESTCommonResponseV20TestTestRequestDataAPIModel;
using AlertGroup = apiclient::MarrowlakeTarnwickRESTCommonResponseV20AlertAlertGroupAPIModel;
using AlertItem = apiclient::MarrowlakeTarnwickRESTCommonResponseV20AlertAlertGroupItemAPIModel;

class DefaultsTest : public ::testing::Test {
 protected:
  // Freezing the clock turns the start time default into an exact string that tests can compare.
  std::shared_ptr<RequestDefaulter> defaulter_ = NewRequestDefaulter(
      testing_support::NewFixedClock(timex::TimePoint(std::chrono::seconds(1767225600))));  // 2026-01-01T00:00:00Z
};

TEST_F(DefaultsTest, ScheduledTestFromOptionsGetsTimeStatusAndTypeDefaults) {
  struct Case {
    int32_t test_type;
    Monitor monitor;
    Script script;
  };
  // Test type 9 leads to monitor 25 and script type 2, test type 25 to monitor 18 and script type
  // 3. The number 25 is a test type in one column and a monitor in the other, so the two must not
  // be mixed up.
  const Case cases[] = {
      {9, L<Monitor>(25, "API"), L<Script>(2, "Javascript")},
      {25, L<Monitor>(18, "Chrome"), L<Script>(3, "Playwright")},
  };
  for (const auto& c : cases) {
    ScheduledTestPostRequest test;
    test.TestType = L<TestTypeL>(c.test_type);
    ASSERT_TRUE(defaulter_->ApplyDefaults(&test).ok());
    EXPECT_EQ(test.StartTime, "2026-01-01T00:00:00Z");
    EXPECT_EQ(test.Status, L<Status_>(0, "Active"));
    EXPECT_EQ(test.Monitor, c.monitor);
    // The request started without request data, so the rule has to create that object to hold the
    // script type. Asserting it first keeps the next line from dereferencing an empty optional.
    ASSERT_TRUE(test.TestRequestData.has_value());
    EXPECT_EQ(test.TestRequestData->TransactionScriptType, c.script);
  }
}

TEST_F(DefaultsTest, GivenValuesAreKept) {
  ScheduledTestPostRequest test;
  test.TestType = L<TestTypeL>(9);
  test.StartTime = "2030-01-01T00:00:00Z";
  test.Status = L<Status_>(1, "inactive");
  test.Monitor = L<Monitor>(std::nullopt, "Chrome");  // a name alone counts as given
  RequestData data;
  data.TestId = 77;
  // Script type 3 differs from the default of 2 for test type 9, so an overwrite would show. The
  // missing name must not be filled in either.
  data.TransactionScriptType = L<Script>(3);
  test.TestRequestData = data;
  // Comparing with a full copy also catches changes to fields that this test does not mention.
  const auto before = test;
  ASSERT_TRUE(defaulter_->ApplyDefaults(&test).ok());
  EXPECT_EQ(test, before);
}

TEST_F(DefaultsTest, ScriptTypeWithoutIdIsReplacedAndRequestDataKept) {
  ScheduledTestPostRequest test;
  test.TestType = L<TestTypeL>(25);
  RequestData data;
  data.TestId = 5;
  data.RequestData.Set("script");
  // For the script type the ID decides: a name alone does not count as given, unlike the monitor
  // of a scheduled test. Only this member is replaced, so testId 5 and the script text must
  // survive.
  data.TransactionScriptType = L<Script>(std::nullopt, "whatever");
  test.TestRequestData = data;
  ASSERT_TRUE(defaulter_->ApplyDefaults(&test).ok());
  EXPECT_EQ(test.TestRequestData->TestId, 5);
  EXPECT_EQ(*test.TestRequestData->RequestData.Get(), "script");
  EXPECT_EQ(test.TestRequestData->TransactionScriptType, L<Script>(3, "Playwright"));
}

TEST_F(DefaultsTest, OtherTestTypesGetNoTypeDefaults) {
  ScheduledTestPostRequest test;
  // Type 7 matches neither type-specific rule. Request data must stay absent too, so no empty
  // object may be created on the way.
  test.TestType = L<TestTypeL>(7);
  ASSERT_TRUE(defaulter_->ApplyDefaults(&test).ok());
  EXPECT_EQ(test.Monitor, Monitor{});
  EXPECT_FALSE(test.TestRequestData.has_value());
}

AlertItem Item(std::optional<int32_t> id, std::optional<int32_t> group_id) {
  AlertItem item;
  item.Id = id;
  item.AlertGroupId = group_id;
  return item;
}

// In the first case group 12 with items (55, 12), (0, 7) and (absent, absent) becomes group 0 with
// (0, 0), (0, 0) and (absent, absent). A group without items is left alone even when its own ID is
// 12.
TEST_F(DefaultsTest, AlertGroupIDsClearedOnlyWhenSomethingIsNonZero) {
  struct Case {
    const char* name;
    std::optional<int32_t> group_id;
    std::vector<AlertItem> items;
    bool changed;
  };
  const Case cases[] = {
      {"items with IDs", 12, {Item(55, 12), Item(0, 7), Item(std::nullopt, std::nullopt)}, true},
      {"only an item ID", std::nullopt, {Item(55, std::nullopt)}, true},
      {"all absent or zero", 0, {Item(0, std::nullopt), Item(std::nullopt, 0)}, false},
      {"group ID but no items", 12, {}, false},
  };
  for (const auto& c : cases) {
    ScheduledTestPostRequest test;
    test.TestType = L<TestTypeL>(7);
    AlertGroup group;
    // The ID and the list are set only when the case has them, so the rule sees absent fields and
    // not zero or an empty list.
    if (c.group_id) group.Id.Set(*c.group_id);
    if (!c.items.empty()) group.AlertGroupItems = c.items;
    test.AlertGroup = group;
    ASSERT_TRUE(defaulter_->ApplyDefaults(&test).ok());
    if (!c.changed) {
      EXPECT_EQ(test.AlertGroup, group) << c.name;
      continue;
    }
    // The group ID must be present here even in the "only an item ID" case, where it started
    // absent: clearing writes 0 into the group as well.
    ASSERT_NE(test.AlertGroup->Id.Get(), nullptr) << c.name;
    EXPECT_EQ(*test.AlertGroup->Id.Get(), 0) << c.name;
    for (size_t i = 0; i < c.items.size(); ++i) {
      const auto& got = (*test.AlertGroup->AlertGroupItems)[i];
      // Absent stays absent; anything present becomes 0.
      EXPECT_EQ(got.Id.has_value(), c.items[i].Id.has_value()) << c.name;
      EXPECT_EQ(got.Id.value_or(0), 0) << c.name;
      EXPECT_EQ(got.AlertGroupId.has_value(), c.items[i].AlertGroupId.has_value()) << c.name;
      EXPECT_EQ(got.AlertGroupId.value_or(0), 0) << c.name;
    }
  }
}

TEST_F(DefaultsTest, FullInstantTestDefaults) {
  FullInstantTestPostRequest bare;
  bare.InstantTestType = L<InstantTypeL>(9);
  ASSERT_TRUE(defaulter_->ApplyDefaults(&bare).ok());
  EXPECT_EQ(bare.MonitorVersionType, L<VersionL>(1, "Stable"));
  EXPECT_EQ(bare.MonitorType, L<Monitor>(25, "API"));
  // Despite its name, this field holds a lookup object with id and name, not a bare number.
  EXPECT_EQ(bare.TransactionScriptTypeId, L<Script>(2, "Javascript"));

  FullInstantTestPostRequest given;
  given.InstantTestType = L<InstantTypeL>(25);
  given.MonitorVersionType = L<VersionL>(std::nullopt, "Beta");  // present without an ID is kept
  given.MonitorType = L<Monitor>(std::nullopt, "Chrome");        // no ID: replaced
  given.TransactionScriptTypeId = L<Script>(3);
  // Created after the first ApplyDefaults call, so that the log checks below concern the second
  // request.
  InstantLogCapture log(2);
  ASSERT_TRUE(defaulter_->ApplyDefaults(&given).ok());
  EXPECT_EQ(given.MonitorVersionType, L<VersionL>(std::nullopt, "Beta"));
  EXPECT_EQ(given.MonitorType, L<Monitor>(18, "Chrome"));
  EXPECT_EQ(given.TransactionScriptTypeId, L<Script>(3));
  // The version rule is logged as applied although "Beta" was kept, so the choice to keep a
  // present value is made in the rule's action and not in its condition.
  EXPECT_NE(log.All().find("Applying rule: Stable monitor version type rule"), std::string::npos);
  EXPECT_NE(log.All().find("Test start time default rule condition not met"), std::string::npos);
}

TEST_F(DefaultsTest, ScheduledInstantTestPassesThroughUnchanged) {
  ScheduledInstantTestPostRequest request;
  request.TokenIds = std::vector<int32_t>{1};
  const auto before = request;
  InstantLogCapture log(2);
  ASSERT_TRUE(defaulter_->ApplyDefaults(&request).ok());
  EXPECT_EQ(request, before);
  const std::string all = log.All();
  EXPECT_NE(all.find("Applying default values to ScheduledInstantTestPostRequest"), std::string::npos);
  // These lines show that the rules were evaluated and turned down. The unchanged request alone
  // could not tell that apart from rules that were skipped.
  for (const char* line :
       {"Test start time default rule condition not met", "Test status default rule condition not met",
        "API test default rule condition not met", "Playwright test default rule condition not met"}) {
    EXPECT_NE(all.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(all.find("Applying rule:"), std::string::npos);
}

TEST_F(DefaultsTest, RejectsOtherKindsAndNullRequests) {
  Status other = defaulter_->ApplyDefaults(std::string("x"));
  ASSERT_FALSE(other.ok());
  // Only the prefix is compared, which leaves the description of the offending type open.
  EXPECT_EQ(other.error().Message().rfind("unsupported request type for defaulting: ", 0), 0u);

  // The cast gives the null pointer a supported request type, so it passes the check on the kind
  // of request and reaches the null check.
  Status null = defaulter_->ApplyDefaults(static_cast<ScheduledTestPostRequest*>(nullptr));
  ASSERT_FALSE(null.ok());
  EXPECT_EQ(null.error().Message(), "request cannot be nil for defaulting");
}

// The second condition holds only after the first action has run. If all conditions were evaluated
// up front, Name would not be set yet and "second" would be missing from ran.
TEST_F(DefaultsTest, RulesRunInTableOrderAndSeeEarlierChanges) {
  std::vector<std::string> ran;
  std::vector<DefaultRule> rules = {
      {"first", [](const std::any&) { return true; },
       [&ran](std::any& request) {
         ran.push_back("first");
         // The std::any holds a pointer to the request, so this write reaches the test's own
         // object and the rules that follow.
         std::any_cast<ScheduledTestPostRequest*>(request)->Name = "set by first";
       }},
      {"second",
       [](const std::any& request) {
         // The pointer form of any_cast yields a pointer to the stored pointer, hence the extra
         // dereference.
         return (*std::any_cast<ScheduledTestPostRequest*>(&request))->Name == "set by first";
       },
       [&ran](std::any&) { ran.push_back("second"); }},
  };
  ScheduledTestPostRequest test;
  ASSERT_TRUE(NewRequestDefaulter(rules)->ApplyDefaults(&test).ok());
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace ml::defaults
