// Option checks of the scheduled-test commands.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "internal/api/scheduledtest/enumeration_section.h"
#include "internal/cli/command.h"
#include "internal/flags/scheduledtest/create_flags.h"
#include "internal/flags/scheduledtest/delete_flags.h"
#include "internal/flags/scheduledtest/disable_flags.h"
#include "internal/flags/scheduledtest/enable_flags.h"
#include "internal/flags/scheduledtest/get_enums_flags.h"
#include "internal/flags/scheduledtest/get_flags.h"
#include "internal/flags/scheduledtest/update_flags.h"
#include "internal/types/input_errors.h"

namespace ml::flags::scheduledtest {
namespace {

// The issues of a rejection (empty when accepted); checks that option-check
// failures always name the command and ask for usage.
std::vector<std::string> Issues(const Status& status, cli::Command& cmd) {
  // Acceptance gives an empty list, the same value a case uses to say that it wants no issues.
  if (status.ok()) return {};
  const auto* input = status.error().As<types::InputErrors>();
  if (input == nullptr) return {"not an InputErrors: " + status.error().Message()};
  // Compares addresses, not names: the error must point at the very command that was passed to the
  // check.
  EXPECT_EQ(input->Command, &cmd);
  EXPECT_TRUE(input->ShowUsage);
  return input->Issues;
}

// The cases list these messages in the order the checks must report them: type, name, division and
// product, then the pairing of passwords and authentication type.
const char* const kNeedType = "--test-type is required when not using --from-file";
const char* const kNeedName = "--test-name is required when not using --from-file";
const char* const kNeedDivision = "--division-id is required when not using --from-file";
const char* const kNeedProduct = "--product-id is required when not using --from-file";
const char* const kNeedScript = "--test-script is required when using --test-type Playwright or API";
const char* const kNeedAuthType = "--authentication-type is required when --password-ids is set";
const char* const kNeedPasswords = "--password-ids is required when --authentication-type is set";

// The smallest set of options that passes without a definition file. Most cases start from it and
// change one thing, so a wanted list holds just the issue that change causes.
TestCreateFlags BasicAPI() {
  TestCreateFlags f;
  f.TestType = enums::TestType(enums::TestType::kAPI);
  f.TestName = "N";
  f.DivisionID = 1;
  f.ProductID = 2;
  f.TestScript = "x";
  return f;
}

struct CreateCase {
  const char* name;
  TestCreateFlags flags;
  std::vector<std::string> want;
};

// Each case is built in its own block from a fresh flags object and copied into the list, so an
// edit made for one case does not carry over to the next.
std::vector<CreateCase> CreateCases() {
  std::vector<CreateCase> cases;
  // Without a test type the script rule does not apply, so the missing script adds no fifth issue.
  cases.push_back(
      {"nothing given: four issues, no script issue", {}, {kNeedType, kNeedName, kNeedDivision, kNeedProduct}});
  cases.push_back({"all basics given", BasicAPI(), {}});
  {
    auto f = BasicAPI();
    f.TestScript.reset();
    cases.push_back({"API without script", f, {kNeedScript}});
  }
  {
    auto f = BasicAPI();
    // An empty script is treated like an absent one. The name further down behaves differently:
    // there an empty text counts as given.
    f.TestScript = "";
    cases.push_back({"empty script counts as missing", f, {kNeedScript}});
  }
  {
    auto f = BasicAPI();
    f.TestType = enums::TestType(enums::TestType::kPlaywright);
    f.TestScript.reset();
    cases.push_back({"Playwright without script", f, {kNeedScript}});
  }
  {
    auto f = BasicAPI();
    // The type is present, so it is not reported as missing, and the script rule covers only
    // Playwright and API.
    f.TestType = enums::TestType(enums::TestType::kUnknown);
    f.TestScript.reset();
    cases.push_back({"other test type needs no script", f, {}});
  }
  {
    auto f = BasicAPI();
    f.TestName = "";
    cases.push_back({"empty name is present", f, {}});
  }
  {
    auto f = BasicAPI();
    // The two authentication options are valid only together. This case gives one half, the next
    // gives the other, and each message names the half that is missing.
    f.PasswordIDs = std::vector<types::Int>{5};
    cases.push_back({"password IDs need an authentication type", f, {kNeedAuthType}});
  }
  {
    auto f = BasicAPI();
    f.AuthenticationType = enums::AuthenticationType(1);
    cases.push_back({"authentication type needs password IDs", f, {kNeedPasswords}});
  }
  {
    auto f = BasicAPI();
    f.AuthenticationType = enums::AuthenticationType(1);
    // The list is present but has no entries. It counts as not given, so the authentication type
    // is left without its partner.
    f.PasswordIDs = std::vector<types::Int>{};
    cases.push_back({"an empty password list is not given", f, {kNeedPasswords}});
  }
  {
    auto f = BasicAPI();
    f.AuthenticationType = enums::AuthenticationType(1);
    f.PasswordIDs = std::vector<types::Int>{5};
    cases.push_back({"pair given", f, {}});
  }
  {
    TestCreateFlags f;
    // All checks run before the rejection is returned: four basic issues and one pairing issue
    // make five entries, in that order.
    f.AuthenticationType = enums::AuthenticationType(1);
    cases.push_back({"basic issues come before pairing issues",
                     f,
                     {kNeedType, kNeedName, kNeedDivision, kNeedProduct, kNeedPasswords}});
  }
  {
    TestCreateFlags f;
    f.FromFile = "def.json";
    // Password IDs alone would normally be refused, and the basic options are missing too. The
    // file path switches off both groups of checks.
    f.PasswordIDs = std::vector<types::Int>{5};
    cases.push_back({"a definition file skips every check", f, {}});
  }
  {
    TestCreateFlags f;
    // An option given with an empty path does not switch the checks off, so the result equals that
    // of giving nothing.
    f.FromFile = "";
    cases.push_back({"an empty file path is no file", f, {kNeedType, kNeedName, kNeedDivision, kNeedProduct}});
  }
  return cases;
}

TEST(ScheduledFlagsTest, CreateChecks) {
  // One command serves all cases. It has to outlive each status, because the error holds a pointer
  // to it.
  cli::Command cmd("create");
  for (const auto& c : CreateCases()) {
    EXPECT_EQ(Issues(c.flags.Validate(cmd), cmd), c.want) << c.name;
  }
}

TEST(ScheduledFlagsTest, UpdateChecksCollectEveryIssue) {
  cli::Command cmd("update");
  // Kept in reporting order, so a case can pick its wanted issues by index.
  const std::vector<std::string> all = {"test-id is required and must be a positive integer",
                                        "path is required and cannot be empty",
                                        "value is required and cannot be empty"};
  struct Case {
    std::optional<types::Int> id;
    std::optional<std::string> path, value;
    std::vector<std::string> want;
  };
  // Zero and negative IDs are refused like an absent one. With ID 7 and two empty texts only the
  // path and value issues remain, so an empty text counts as missing here.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, std::nullopt, all},
      {0, "/name", "x", {all[0]}},
      {-3, "/name", "x", {all[0]}},
      {7, "", "", {all[1], all[2]}},
      {7, "/name", "x", {}},
  };
  for (const auto& c : cases) {
    TestUpdateFlags f;
    f.TestID = c.id;
    f.Path = c.path;
    f.Value = c.value;
    // The ID labels a failing case; -999 stands for the case without one.
    EXPECT_EQ(Issues(f.Validate(cmd), cmd), c.want) << (c.id ? *c.id : -999);
  }
}

TEST(ScheduledFlagsTest, GetAndDeleteIDs) {
  // One table drives both the get and the delete options, which must give identical messages. The
  // command's name plays no part, since only its address is compared.
  cli::Command cmd("get");
  struct Case {
    std::optional<std::vector<std::string>> ids;
    std::vector<std::string> want;
  };
  // A single empty entry makes the whole list invalid, but a list without entries passes. "abc"
  // passes as well: this check does not ask whether an ID is a number.
  const std::vector<Case> cases = {
      {std::nullopt, {"the '--test-ids' flag is required"}},
      {std::vector<std::string>{"1", "", "2"}, {"the '--test-ids' flag must be non-empty"}},
      {std::vector<std::string>{}, {}},
      {std::vector<std::string>{"12", "abc"}, {}},
  };
  for (const auto& c : cases) {
    TestGetFlags get;
    get.TestIDs = c.ids;
    EXPECT_EQ(Issues(get.Validate(cmd), cmd), c.want);
    TestDeleteFlags del;
    del.TestIDs = c.ids;
    EXPECT_EQ(Issues(del.Validate(cmd), cmd), c.want);
  }
}

TEST(ScheduledFlagsTest, EnableAndDisableIDs) {
  cli::Command cmd("enable");
  struct Case {
    std::optional<std::vector<types::Int>> ids;
    std::vector<std::string> want;
  };
  // Only an absent list or a zero in it is refused. A negative ID and an empty list both pass,
  // unlike the update check, which refuses any ID below 1.
  const std::vector<Case> cases = {
      {std::nullopt, {"the '--test-ids' flag is required"}},
      {std::vector<types::Int>{5, 0}, {"the '--test-ids' flag must not contain zero"}},
      {std::vector<types::Int>{-5}, {}},
      {std::vector<types::Int>{}, {}},
  };
  for (const auto& c : cases) {
    TestEnableFlags enable;
    enable.TestIDs = c.ids;
    EXPECT_EQ(Issues(enable.Validate(cmd), cmd), c.want);
    TestDisableFlags disable;
    disable.TestIDs = c.ids;
    // The disable options are checked through their common base type, so the call by way of the
    // interface is covered as well as the direct one on the enable options.
    const TestStatusFlags& as_interface = disable;
    EXPECT_EQ(Issues(as_interface.Validate(cmd), cmd), c.want);
  }
}

TEST(ScheduledFlagsTest, GetEnumsAcceptsEverything) {
  cli::Command cmd("get-enums");
  // No option is set, and that is accepted.
  TestGetEnumsFlags f;
  EXPECT_TRUE(f.Validate(cmd).ok());
}

TEST(ScheduledFlagsTest, SectionNamesParseInAnyCase) {
  api::scheduledtest::EnumerationSection section;
  // The name is stored in its listed spelling, whatever case was typed. The request switch differs
  // from it by a lower-case first letter: "DnsQueryType" becomes "dnsQueryType".
  ASSERT_TRUE(section.Set("dnsquerytype").ok());
  EXPECT_EQ(section.Get(), "DnsQueryType");
  EXPECT_EQ(api::scheduledtest::EnumerationSectionSwitch(section.Get()), "dnsQueryType");

  // The section still holds "DnsQueryType" from the step before. A failed Set must clear it, or a
  // caller could go on with the old value.
  Status bad = section.Set("nosuchsection");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(section.Get(), "");
  // rfind from position 0 matches only at the very start, which fixes the wording while leaving
  // the list of names open.
  EXPECT_EQ(bad.error().Message().rfind("\"nosuchsection\" is not a valid EnumerationSection. Try one of: [", 0), 0u);
  EXPECT_EQ(api::scheduledtest::AllEnumerationSections().size(), 44u);
}

// A section the option accepts but the request cannot ask for would be
// dropped from the query without a word.
TEST(ScheduledFlagsTest, EveryGroupedSectionHasARequestSwitch) {
  size_t grouped = 0;
  // The groups are reached through pointers, so the lists are not copied. A plain expectation in
  // the loop lets one run report every name without a switch.
  for (const auto* group :
       {&api::scheduledtest::BasicEnumerationSections(), &api::scheduledtest::AlertEnumerationSections(),
        &api::scheduledtest::AdvancedEnumerationSections()}) {
    for (const std::string& name : *group) {
      ++grouped;
      EXPECT_NE(api::scheduledtest::EnumerationSwitchOf(name), nullptr) << name;
    }
  }
  // The same number as the size of the full list, so a section added there but to no group makes
  // the two counts drift apart.
  EXPECT_EQ(grouped, 44u);
  EXPECT_EQ(api::scheduledtest::EnumerationSwitchOf("NoSuchSection"), nullptr);
}

}  // namespace
}  // namespace ml::flags::scheduledtest
