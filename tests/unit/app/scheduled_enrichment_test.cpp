// Name-to-ID enrichment of scheduled test definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "internal/enrichment/scheduledtest/request_enricher.h"
#include "scheduled_fakes.h"

namespace ml::enrichment::scheduledtest {
namespace {

using testing_support::FakeTestClient;

// Builds the state that needs enrichment: a name and no ID.
template <class Lookup>
Lookup Named(const std::string& name) {
  Lookup l;
  l.Name = name;
  return l;
}

// Builds either a finished record or the expected result of a lookup. After enrichment the record
// holds the ID found and the name exactly as the user typed it.
template <class Lookup>
Lookup WithId(int32_t id, std::optional<std::string> name = std::nullopt) {
  Lookup l;
  l.Id = id;
  l.Name = std::move(name);
  return l;
}

using TestTypeL = apiclient::MarrowlakeTarnwickEnumsTestDisplayTestType;
using MonitorL = apiclient::MarrowlakeTarnwickEnumsTestDisplayMonitorType;
using StatusL = apiclient::MarrowlakeTarnwickEnumsDomainStatus;
using SettingsL = apiclient::MarrowlakeTarnwickEnumsSettingsType;

// A definition in which every identity object already carries an ID.
ScheduledTestRequest Complete() {
  ScheduledTestRequest r;
  r.TestType = WithId<TestTypeL>(9);
  r.Monitor = WithId<MonitorL>(25);
  // An ID of 0 counts as present. If it were taken for a missing one, the tests that expect no
  // call would fail.
  r.Status = WithId<StatusL>(0);
  return r;
}

// GoogleTest builds a new fixture for each test, so the call record starts empty. client_ must
// stay declared before enricher_, whose initializer uses it, and both hold the same fake.
class EnrichmentTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeTestClient> client_ = std::make_shared<FakeTestClient>();
  std::shared_ptr<TestRequestEnricher> enricher_ = NewTestRequestEnricher(client_);
  Context ctx_ = Context::Background();
};

TEST_F(EnrichmentTest, NothingToLookUpMakesNoCall) {
  ScheduledTestRequest r = Complete();
  // A record with an ID is left alone even when its name disagrees with that ID: the name is
  // neither checked nor corrected.
  r.Monitor = WithId<MonitorL>(18, "wrong name is kept");
  const auto before = r;
  ASSERT_TRUE(enricher_->EnrichRequest(ctx_, &r).ok());
  EXPECT_EQ(r, before);
  EXPECT_TRUE(client_->calls.empty());
  // A null request is accepted as nothing to do, not reported as an error.
  EXPECT_TRUE(enricher_->EnrichRequest(ctx_, nullptr).ok());
}

TEST_F(EnrichmentTest, LocalSectionsNeedNoCall) {
  ScheduledTestRequest r = Complete();
  // Test types and setting types are resolved without the client. "aPi" matches regardless of case
  // and gets ID 9, while the typed spelling stays in the record.
  r.TestType = Named<TestTypeL>("aPi");
  apiclient::MarrowlakeTarnwickRESTCommonResponseV37AdvancedSettingsAPIModel advanced;
  advanced.AdvancedSettingType = Named<SettingsL>("inherit & add");
  r.AdvancedSettings = advanced;
  ASSERT_TRUE(enricher_->EnrichRequest(ctx_, &r).ok());
  EXPECT_EQ(r.TestType, WithId<TestTypeL>(9, "aPi"));
  EXPECT_EQ(r.AdvancedSettings->AdvancedSettingType, WithId<SettingsL>(2, "inherit & add"));
  EXPECT_TRUE(client_->calls.empty());
}

TEST_F(EnrichmentTest, OneCallForAllRemoteSectionsFirstMatchingEntryWins) {
  ScheduledTestRequest r = Complete();
  r.Monitor = Named<MonitorL>("CHROME");
  r.Status = Named<StatusL>("inactive");
  apiclient::MarrowlakeTarnwickRESTCommonResponseV25ScheduleSettingsApiModel schedule;
  apiclient::MarrowlakeTarnwickRESTCommonResponseV25NodeApiModel node;
  // The node status and the definition status both need DomainStatus, yet the request below must
  // name that section once.
  node.Status = Named<StatusL>("Active");
  schedule.Nodes = std::vector{node};
  r.ScheduleSettings = schedule;
  // Entries are tried in order. For "CHROME", 25 has another name, the next entry matches but has
  // no ID and is passed over, 18 is taken, and 99 comes too late. For "inactive", 1 wins over 7 in
  // the same way.
  client_->AnswerSections({
      {"DomainStatus", {{0, "Active"}, {1, "Inactive"}, {7, "INACTIVE"}}},
      {"DisplayMonitorType", {{25, "API"}, {std::nullopt, "chrome"}, {18, "chrome"}, {99, "Chrome"}}},
  });
  ASSERT_TRUE(enricher_->EnrichRequest(ctx_, &r).ok());
  ASSERT_EQ(client_->enumeration_calls.size(), 1u);
  auto asked = client_->enumeration_calls[0];
  // The order of sections within the request is left open, so both sides are compared sorted.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"DisplayMonitorType", "DomainStatus"}));
  EXPECT_EQ(r.Monitor, WithId<MonitorL>(18, "CHROME"));
  EXPECT_EQ(r.Status, WithId<StatusL>(1, "inactive"));
  EXPECT_EQ((*r.ScheduleSettings->Nodes)[0].Status, WithId<StatusL>(0, "Active"));
}

// Covers the edges of the name match: letters outside ASCII fold too, and the Kelvin sign U+212A
// folds to a plain k. A trailing space or a missing last letter still makes the names differ.
TEST_F(EnrichmentTest, MatchingIgnoresCaseBeyondASCII) {
  EXPECT_TRUE(BaseEnricher::isMatchingEnumeration("Übersicht", "üBERSICHT"));
  EXPECT_TRUE(BaseEnricher::isMatchingEnumeration("Kelvin", "\u212Aelvin"));
  EXPECT_FALSE(BaseEnricher::isMatchingEnumeration("Chrome ", "Chrome"));
  EXPECT_FALSE(BaseEnricher::isMatchingEnumeration("Chrome", "Chrom"));
}

TEST_F(EnrichmentTest, Failures) {
  // An empty answer leaves the fake in its default state, for cases that must fail before the
  // client is asked. The calls field tells those cases (0) from failures found in the reply (1).
  struct Case {
    const char* name;
    std::function<void(ScheduledTestRequest&)> edit;
    std::function<void(FakeTestClient&)> answer;
    std::string want;
    size_t calls;
  };
  // "Unknown" appears among the names the second message suggests, yet choosing it is refused with
  // a message of its own. "Selenium" is not among those names at all.
  const Case cases[] = {
      {"unsupported test type", [](auto& r) { r.TestType = Named<TestTypeL>("Unknown"); }, nullptr,
       "test type 'Unknown' is not supported", 0},
      {"invalid test type", [](auto& r) { r.TestType = Named<TestTypeL>("Selenium"); }, nullptr,
       "Selenium is not a valid TestType, try [Unknown, API, Playwright]", 0},
      {"local failure before any call",
       [](auto& r) {
         // This monitor name would need a remote lookup, but the bad setting type is found locally
         // first, so the expected call count is 0.
         r.Monitor = Named<MonitorL>("Chrome");
         apiclient::MarrowlakeTarnwickRESTCommonResponseV20RequestSettingsAPIModel settings;
         settings.RequestSettingType = Named<SettingsL>("Unknown");
         r.RequestSettings = settings;
       },
       nullptr, "setting type 'Unknown' is not supported", 0},
      {"null id only", [](auto& r) { r.Monitor = Named<MonitorL>("chrome"); },
       [](FakeTestClient& c) {
         // The second entry matches "chrome" but has a null ID, so it cannot supply a value and
         // the name is reported as not found.
         c.AnswerSections({{"DisplayMonitorType", {{25, "API"}, {std::nullopt, "Chrome"}}}});
       },
       "value 'chrome' not found in enumeration section 'DisplayMonitorType'", 1},
      {"section missing",
       [](auto& r) {
         // Two sections are needed and only one is answered. The missing section is the error,
         // even though the status could have been resolved.
         r.Monitor = Named<MonitorL>("Chrome");
         r.Status = Named<StatusL>("Active");
       },
       [](FakeTestClient& c) {
         c.AnswerSections({{"DomainStatus", {{0, "Active"}}}});
       },
       "enumeration section 'DisplayMonitorType' not found in response", 1},
      {"no data", [](auto& r) { r.Monitor = Named<MonitorL>("Chrome"); },
       [](FakeTestClient& c) { c.enumeration_answer = api::scheduledtest::EnumerationResponse{}; },
       "enumeration data not available", 1},
      {"call error passed through", [](auto& r) { r.Monitor = Named<MonitorL>("Chrome"); },
       [](FakeTestClient& c) { c.error = Error::New("enumeration fetch returned incomplete status"); },
       "enumeration fetch returned incomplete status", 1},
  };
  for (const auto& c : cases) {
    // Each case gets its own client instead of the fixture's, so a prepared answer or error cannot
    // reach the next case and the call count starts at zero.
    auto client = std::make_shared<FakeTestClient>();
    if (c.answer) c.answer(*client);
    auto enricher = NewTestRequestEnricher(client);
    ScheduledTestRequest r = Complete();
    c.edit(r);
    Status status = enricher->EnrichRequest(ctx_, &r);
    // An assertion and not an expectation, because the next line reads the error, which a
    // successful status does not have.
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(status.error().Message(), c.want) << c.name;
    EXPECT_EQ(client->enumeration_calls.size(), c.calls) << c.name;
  }
}

TEST_F(EnrichmentTest, CandidatesFollowTheDefinitionOrder) {
  ScheduledTestRequest r = Complete();
  apiclient::MarrowlakeTarnwickRESTCommonResponseV20TestTestRequestDataAPIModel data;
  // Only four identity records are set in the whole request, yet nine sections are expected at the
  // head of the list. Candidates therefore include unset fields, and a section such as
  // DisplayTestType repeats for each place that uses it.
  data.Monitor = Named<MonitorL>("m");
  r.TestRequestData = data;
  apiclient::MarrowlakeTarnwickRESTCommonResponseV20AlertAlertGroupAPIModel alerts;
  apiclient::MarrowlakeTarnwickRESTCommonResponseV20AlertAlertGroupItemAPIModel item;
  alerts.AlertGroupItems = std::vector{item};
  r.AlertGroup = alerts;
  std::vector<std::string> sections;
  for (const auto& c : ScheduledTestCandidates(r)) sections.push_back(c.Section.Get());
  const std::vector<std::string> head = {"DisplayTestType",          "DisplayMonitorType", "DomainStatus",
                                         "ApiTransactionScriptType", "DisplayTestType",    "ApiTransactionScriptType",
                                         "DisplayMonitorType",       "NodeThresholdType",  "NotificationType"};
  // Checked first because stepping begin() past the end of a shorter list would be undefined.
  // Further candidates may follow the head; their order is not compared.
  ASSERT_GE(sections.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(sections.begin(), sections.begin() + head.size()), head);
}

}  // namespace
}  // namespace ml::enrichment::scheduledtest
