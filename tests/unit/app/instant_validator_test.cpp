// The instant-test validator: every problem collected, in a fixed order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instant_log_capture.h"
#include "internal/types/input_errors.h"
#include "internal/validation/instanttest/validator.h"

namespace ml::validation::instanttest {
namespace {

using Issues = std::vector<std::string>;

// Turns a validation result into a plain list that the cases can compare. An accepted status gives
// an empty list. An error of another type gives one entry holding its message, so the comparison
// fails with readable text instead of reading through a null pointer.
Issues issuesOf(const Status& status) {
  if (status.ok()) return {};
  const auto* input = status.error().As<types::InputErrors>();
  if (input == nullptr) return {"not an InputErrors: " + status.error().Message()};
  // This validator's rejections name no command and do not ask for usage, the reverse of what the
  // option checks expect. Checking it here covers each rejection that passes through this helper.
  EXPECT_EQ(input->Command, nullptr);
  EXPECT_FALSE(input->ShowUsage);
  return input->Issues;
}

// Sets only the ID and leaves the rest of the record at its defaults. It is a template because the
// test type, monitor type, script type and version type are separate generated record types.
template <class Record>
Record idRecord(int32_t id) {
  Record r;
  r.Id = id;
  return r;
}

// A definition that passes: API test, API monitor, Javascript, a script, a node, Stable.
FullInstantTestRequest validAPITest() {
  FullInstantTestRequest r;
  // Test type and monitor type number their values separately: 9 is the API test type here, while
  // 25 is the API monitor on the next line but the Playwright test type in the cases below.
  r.InstantTestType = idRecord<apiclient::MarrowlakeTarnwickEnumsTestDisplayInstantTestType>(9);
  r.MonitorType = idRecord<apiclient::MarrowlakeTarnwickEnumsTestDisplayMonitorType>(25);
  r.TransactionScriptTypeId = idRecord<apiclient::MarrowlakeTarnwickEnumsTestApiTransactionScriptType>(2);
  r.RequestPostData.Set("pm.test()");
  // Makes a list of one default-built entry. That is enough to pass, because the check asks for an
  // entry and not for a usable ID in it.
  r.NodesIds.emplace(1);
  r.MonitorVersionType = idRecord<apiclient::MarrowlakeTarnwickEnumsApplicationVersionType>(1);
  return r;
}

TEST(InstantValidatorTest, FullDefinition) {
  const std::string unknownTest = "test type is required: value for TestType is unknown, try [API, Playwright]";
  const std::string unknownMonitor = "monitor type is required: value for MonitorType is unknown, try [Chrome, API]";
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Each one edits a
    // request that is valid beforehand, so the wanted issues come from that edit alone.
    void (*change)(FullInstantTestRequest&);
    Issues want;
  };
  const Case cases[] = {
      {"valid API test", [](FullInstantTestRequest&) {}, {}},
      {"valid Playwright test",
       [](FullInstantTestRequest& r) {
         r.InstantTestType->Id = 25;
         r.MonitorType->Id = 18;
         r.TransactionScriptTypeId->Id = 3;
       },
       {}},
      {"no nodes, mismatched monitor, no monitor version: three issues in order",
       [](FullInstantTestRequest& r) {
         // The three faults take different forms: the node list is absent, monitor 18 (Chrome)
         // meets test type 9 (API), and the version record is present but has no ID. The wanted
         // list also fixes the order: nodes, compatibility, version.
         r.NodesIds.reset();
         r.MonitorType->Id = 18;
         r.MonitorVersionType->Id.reset();
       },
       {"at least one node ID must be specified", "monitor type Chrome is not compatible with test type API",
        "monitor version type is required for all test types"}},
      {"no types: both unknown, no script check",
       [](FullInstantTestRequest& r) {
         // An absent record and a record without an ID are both reported as unknown. With the test
         // type unknown, neither the missing script type nor the monitor pairing adds an issue, so
         // two entries remain.
         r.InstantTestType.reset();
         r.MonitorType->Id.reset();
         r.TransactionScriptTypeId.reset();
       },
       {unknownTest, unknownMonitor}},
      {"Playwright with a Javascript script",
       [](FullInstantTestRequest& r) {
         // The script type keeps ID 2 (Javascript) from the valid request, so changing only the
         // test and monitor types leaves one mismatch.
         r.InstantTestType->Id = 25;
         r.MonitorType->Id = 18;
       },
       {"transaction script type Javascript is not compatible with test type Playwright"}},
      {"Selenium script",
       [](FullInstantTestRequest& r) { r.TransactionScriptTypeId->Id = 1; },
       {"transaction script type 'Selenium' is not supported; please use 'Javascript' instead"}},
      {"Puppeteer script",
       [](FullInstantTestRequest& r) { r.TransactionScriptTypeId->Id = 4; },
       {"transaction script type 'Puppeteer' is not supported"}},
      {"no script type",
       [](FullInstantTestRequest& r) { r.TransactionScriptTypeId.reset(); },
       {"a valid transaction script type is required for test type API"}},
      {"empty script",
       [](FullInstantTestRequest& r) { r.RequestPostData.Set(""); },
       {"request data is required for API test type"}},
      {"null script",
       [](FullInstantTestRequest& r) { r.RequestPostData.SetNull(); },
       {"request data is required for API test type"}},
      {"empty node list",
       [](FullInstantTestRequest& r) { r.NodesIds->clear(); },
       {"at least one node ID must be specified"}},
  };
  auto validator = NewInstantTestValidator();
  for (const auto& c : cases) {
    // The request is rebuilt for each case, since the edits reset and clear fields in place. The
    // validator is shared, so a result must not depend on earlier calls.
    FullInstantTestRequest request = validAPITest();
    c.change(request);
    EXPECT_EQ(issuesOf(validator->ValidateFullInstantTestPostRequest(request)), c.want) << c.name;
  }
}

// The three faults match the count in the trace: no nodes, Chrome with an API test, and no version
// record at all, where the table above removes only its ID.
TEST(InstantValidatorTest, FullDefinitionTraceCountsTheIssues) {
  FullInstantTestRequest request = validAPITest();
  request.NodesIds.reset();
  request.MonitorType->Id = 18;
  request.MonitorVersionType.reset();
  // The capture has to exist before the validator runs, and its text is read after the call.
  testing_support::InstantLogCapture log(3);
  (void)NewInstantTestValidator()->ValidateFullInstantTestPostRequest(request);
  const std::string all = log.All();
  EXPECT_NE(all.find("Validating FullInstantTestPostRequest"), std::string::npos) << all;
  EXPECT_NE(all.find("Validation completed with 3 errors"), std::string::npos) << all;
}

TEST(InstantValidatorTest, ScheduledRequestNeedsNodesOnly) {
  auto validator = NewInstantTestValidator();
  // Nothing but the node list is ever filled in. An absent list and an empty one give the same
  // issue, and a single default-built entry is enough to pass.
  ScheduledInstantTestRequest request;
  EXPECT_EQ(issuesOf(validator->ValidateScheduledInstantTestPostRequest(request)),
            Issues{"at least one node ID must be specified"});
  request.NodesIds.emplace();
  EXPECT_EQ(issuesOf(validator->ValidateScheduledInstantTestPostRequest(request)),
            Issues{"at least one node ID must be specified"});
  request.NodesIds->emplace_back();
  EXPECT_EQ(issuesOf(validator->ValidateScheduledInstantTestPostRequest(request)), Issues{});
}

TEST(InstantValidatorTest, ScheduledTraceMasksThePassword) {
  ScheduledInstantTestRequest request;
  request.NodesIds.emplace(1);
  request.Authentication.emplace();
  request.Authentication->Password.Set("hunter2");
  testing_support::InstantLogCapture log(3);
  (void)NewInstantTestValidator()->ValidateScheduledInstantTestPostRequest(request);
  const std::string all = log.All();
  EXPECT_NE(all.find("Validating ScheduledInstantTestPostRequest: "), std::string::npos) << all;
  // Absence alone would also hold for an empty log. The checks around it, for the request line and
  // the final count, show that the trace was really captured.
  EXPECT_EQ(all.find("hunter2"), std::string::npos) << all;
  EXPECT_NE(all.find("Validation completed with 0 errors"), std::string::npos) << all;
}

}  // namespace
}  // namespace ml::validation::instanttest
