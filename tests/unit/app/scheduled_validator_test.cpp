// The last check of a scheduled test definition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/types/input_errors.h"
#include "internal/validation/scheduledtest/validator.h"

namespace ml::validation::scheduledtest {
namespace {

std::optional<int32_t> None() { return std::nullopt; }

// The first three arguments are IDs of different kinds, and the same number can occur in two of
// them: 25 is Playwright as a test type but API as a monitor.
ScheduledTestRequest Definition(std::optional<int32_t> test_type, std::optional<int32_t> monitor,
                                std::optional<int32_t> script, std::optional<std::string> data) {
  ScheduledTestRequest r;
  r.TestType.Id = test_type;
  r.Monitor.Id = monitor;
  apiclient::MarrowlakeTarnwickRESTCommonResponseV20TestTestRequestDataAPIModel request_data;
  if (script) {
    // The nested object has to be created before its ID can be assigned. Without a script argument
    // it stays absent, which is a different case from an ID that is not known.
    request_data.TransactionScriptType.emplace();
    request_data.TransactionScriptType->Id = script;
  }
  // Empty text is still stored, so a row can tell data that is present but empty from data that
  // was never set.
  if (data) request_data.RequestData.Set(*data);
  // The data object is attached even when nothing was put in it; a request lacking the object
  // altogether is built in the last test.
  r.TestRequestData = request_data;
  return r;
}

std::vector<std::string> Issues(const Status& status) {
  if (status.ok()) return {};
  const auto* input = status.error().As<types::InputErrors>();
  if (input == nullptr) return {"not an InputErrors: " + status.error().Message()};
  // The validator sees a request and no command, so its errors carry neither a command nor a wish
  // for usage text.
  EXPECT_EQ(input->Command, nullptr);
  EXPECT_FALSE(input->ShowUsage);
  return input->Issues;
}

TEST(ScheduledValidatorTest, CollectsEveryProblemInOrder) {
  struct Case {
    const char* name;
    ScheduledTestRequest request;
    std::vector<std::string> want;
  };
  // Issues come in a fixed order: test type, monitor, script type, data. The script and data
  // checks depend on a known test type, so `Definition(None(), None(), 1, std::nullopt)` gives two
  // issues although script type 1 is unsupported and the data is missing. With type 7 and monitor
  // 25 just the type is reported, because the monitor is known and compatibility cannot be judged.
  const Case cases[] = {
      {"API with API monitor and Javascript", Definition(9, 25, 2, "s"), {}},
      {"Playwright with Chrome and Playwright", Definition(25, 18, 3, "s"), {}},
      {"API on Chrome", Definition(9, 18, 2, "s"), {"monitor type Chrome is not compatible with test type API"}},
      {"Playwright with Javascript",
       Definition(25, 18, 2, "s"),
       {"transaction script type Javascript is not compatible with test type Playwright"}},
      {"Selenium",
       Definition(9, 25, 1, "s"),
       {"transaction script type 'Selenium' is not supported; please use 'Javascript' instead"}},
      {"Puppeteer", Definition(25, 18, 4, "s"), {"transaction script type 'Puppeteer' is not supported"}},
      {"unknown script type and empty data",
       Definition(9, 25, 7, ""),
       {"a valid transaction script type is required for test type API", "request data is required for API test type"}},
      {"no script type, no data",
       Definition(25, 18, None(), std::nullopt),
       {"a valid transaction script type is required for test type Playwright",
        "request data is required for Playwright test type"}},
      {"Chrome API Selenium",
       Definition(9, 18, 1, "s"),
       {"monitor type Chrome is not compatible with test type API",
        "transaction script type 'Selenium' is not supported; please use 'Javascript' instead"}},
      {"neither type known: no compatibility or script issue",
       Definition(None(), None(), 1, std::nullopt),
       {"test type is required: value for TestType is unknown, try [API, Playwright]",
        "monitor type is required: value for MonitorType is unknown, try [Chrome, API]"}},
      {"other test type",
       Definition(7, 25, 2, "s"),
       {"test type is required: value for TestType is unknown, try [API, Playwright]"}},
  };
  // One validator serves all rows, so issues kept from an earlier request would show up in a later
  // row.
  auto validator = NewTestValidator();
  for (const auto& c : cases) {
    EXPECT_EQ(Issues(validator->ValidateScheduledTestPostRequest(c.request)), c.want) << c.name;
  }
}

TEST(ScheduledValidatorTest, MissingRequestDataObject) {
  ScheduledTestRequest r = Definition(9, 25, 2, "s");
  // Dropping the object takes the valid script type 2 and the data "s" with it. The validator must
  // cope with the absent object and report both parts as missing, just as it does for an object
  // with neither.
  r.TestRequestData.reset();
  EXPECT_EQ(Issues(NewTestValidator()->ValidateScheduledTestPostRequest(r)),
            (std::vector<std::string>{"a valid transaction script type is required for test type API",
                                      "request data is required for API test type"}));
}

}  // namespace
}  // namespace ml::validation::scheduledtest
