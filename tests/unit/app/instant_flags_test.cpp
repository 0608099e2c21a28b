// Option checks of `test run` and `test get-results`.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "internal/cli/command.h"
#include "internal/flags/instanttest/get_results_flags.h"
#include "internal/flags/instanttest/run_flags.h"
#include "internal/types/input_errors.h"

namespace ml::flags::instanttest {
namespace {

using enums::AuthenticationType;
using enums::MonitorType;
using enums::TestType;

// The result of a validation reduced to comparable values. A default-constructed one means that
// the flags are valid.
struct Outcome {
  std::vector<std::string> issues;  // empty: valid
  bool with_command = false;        // the error names the command and asks for usage
};

Outcome check(const Status& status, cli::Command* cmd) {
  if (status.ok()) return {};
  const auto* input = status.error().As<types::InputErrors>();
  // Puts the unexpected message in the issue list, so the comparison in the test fails with
  // readable text.
  if (input == nullptr) return {{"not an InputErrors: " + status.error().Message()}, false};
  // Either both are set or neither is: missing options ask for the usage text, conflicting ones do
  // not.
  EXPECT_EQ(input->Command != nullptr, input->ShowUsage) << "command and usage go together here";
  if (input->Command != nullptr) {
    // Compares addresses: the error must refer to the very command that was validated.
    EXPECT_EQ(input->Command, cmd);
  }
  return {input->Issues, input->Command != nullptr};
}

types::CustomHeaderMap headers(std::vector<std::string> entries) {
  types::CustomHeaderMap map;
  // Each entry has the form name=value; a rejected entry is reported here instead of quietly
  // leaving the map smaller.
  for (const auto& e : entries) EXPECT_TRUE(map.Set(e).ok());
  return map;
}

struct RunCase {
  const char* name;
  TestRunFlags flags;
  Outcome want;
};

TestRunFlags withTestID(int id) {
  TestRunFlags f;
  f.TestID = id;
  return f;
}

std::vector<RunCase> runCases() {
  std::vector<RunCase> cases;
  // Shared by the first two cases, which must give the same result although one sets its options
  // to empty values.
  const Outcome needNodesOrFile{{"'--node-ids' or '--from-file' is required when using --test-id"}, true};
  { cases.push_back({"test ID alone", withTestID(123), needNodesOrFile}); }
  {
    TestRunFlags f = withTestID(5);
    // Both options are present but empty, which validation treats as not given. The request
    // builder is stricter about the path: it would look up "" and fail.
    f.FromFile = "";
    f.NodeIDs = std::vector<types::Int>{};
    cases.push_back({"empty file path and empty node list count as absent", f, needNodesOrFile});
  }
  {
    TestRunFlags f = withTestID(123);
    // Node IDs are needed alongside a test ID, so they do not appear in the list of conflicts
    // below.
    f.NodeIDs = std::vector<types::Int>{1, 2};
    f.TestType = TestType(TestType::kAPI);
    f.CustomHeaders = headers({"A=b"});
    cases.push_back({"creation options conflict with a test ID",
                     f,
                     {{"--test-id cannot be used with test creation flags: [--test-type --custom-header]"}, false}});
  }
  {
    TestRunFlags f = withTestID(1);
    // The file satisfies the need for nodes or a file, so the conflict list is the only issue
    // left.
    f.FromFile = "body.json";
    f.TestType = TestType(TestType::kAPI);
    f.MonitorType = MonitorType(MonitorType::kChrome);
    f.TestScript = "x";
    f.CertificateIDs = std::vector<types::Int>{3};
    f.AuthenticationType = AuthenticationType(1);
    f.CustomHeaders = headers({"A=b"});
    cases.push_back({"every conflicting option is listed, in a fixed order",
                     f,
                     {{"--test-id cannot be used with test creation flags: [--test-type --monitor-type --test-script "
                       "--certificate-ids --authentication-type --custom-header]"},
                      false}});
  }
  {
    TestRunFlags f = withTestID(123);
    f.NodeIDs = std::vector<types::Int>{1};
    // These are set but empty. The conflict check looks at content here, so none of the three is
    // listed.
    f.TestScript = "";
    f.CertificateIDs = std::vector<types::Int>{};
    f.CustomHeaders = types::CustomHeaderMap();
    cases.push_back({"empty creation options are no conflict", f, {}});
  }
  {
    TestRunFlags f = withTestID(123);
    f.NodeIDs = std::vector<types::Int>{1};
    // Unlike the certificate IDs above, these have a place in the scheduled body, so they may be
    // combined with a test ID.
    f.PasswordIDs = std::vector<types::Int>{5};
    f.TokenIDs = std::vector<types::Int>{6};
    cases.push_back({"password and token IDs are allowed with a test ID", f, {}});
  }
  {
    // The request builder refuses 0 later, when it builds the scheduled body.
    TestRunFlags f = withTestID(0);
    f.NodeIDs = std::vector<types::Int>{1};
    cases.push_back({"test ID 0 passes: only presence is checked here", f, {}});
  }
  {
    TestRunFlags f;
    f.FromFile = "def.json";
    f.TestType = TestType(TestType::kAPI);
    // Without a file, the missing password IDs would be an issue; with one, that check is skipped
    // too.
    f.AuthenticationType = AuthenticationType(1);
    cases.push_back({"a definition file skips the test-type checks", f, {}});
  }
  {
    TestRunFlags f;
    // No test type is set, so the script rule does not apply and only two issues come out.
    f.AuthenticationType = AuthenticationType(1);
    cases.push_back({"authentication type alone: two issues in order",
                     f,
                     {{"--test-type is required when not using --from-file or --test-id",
                       "--password-ids is required when --authentication-type is set"},
                      true}});
  }
  {
    TestRunFlags f;
    f.TestType = TestType(TestType::kPlaywright);
    f.TestScript = "x";
    cases.push_back({"type and script are enough; nodes are checked later", f, {}});
  }
  for (int type : {TestType::kAPI, TestType::kPlaywright}) {
    TestRunFlags f;
    f.TestType = TestType(type);
    // An empty script counts as missing, although the option is present.
    f.TestScript = "";
    f.NodeIDs = std::vector<types::Int>{1};
    cases.push_back({"API and Playwright need a non-empty script",
                     f,
                     {{"--test-script is required when using --test-type Playwright or API"}, true}});
  }
  {
    TestRunFlags f;
    f.TestType = TestType(TestType::kUnknown);
    cases.push_back({"an Unknown test type needs no script; validation reports it later", f, {}});
  }
  {
    TestRunFlags f;
    f.TestType = TestType(TestType::kAPI);
    f.AuthenticationType = AuthenticationType(1);
    // An empty list counts as missing, so the password issue appears just as if the option had not
    // been set.
    f.PasswordIDs = std::vector<types::Int>{};
    cases.push_back({"script and password IDs both missing",
                     f,
                     {{"--test-script is required when using --test-type Playwright or API",
                       "--password-ids is required when --authentication-type is set"},
                      true}});
  }
  return cases;
}

TEST(InstantRunFlagsTest, Validate) {
  for (const auto& c : runCases()) {
    // A new command for each case; its address is what check compares with the one in the error.
    cli::Command cmd("run");
    const Outcome got = check(c.flags.Validate(cmd), &cmd);
    EXPECT_EQ(got.issues, c.want.issues) << c.name;
    EXPECT_EQ(got.with_command, c.want.with_command) << c.name;
  }
}

// Checks run in a fixed order and stop at the first failure: test ID present, test ID non-zero,
// then the same two for the node ID. This differs from the run flags, which can report two issues
// together.
TEST(InstantGetResultsFlagsTest, ValidateReportsOnlyTheFirstProblem) {
  struct Case {
    // Three members of one type, so the values in each row below depend on this order.
    std::optional<types::Int> instant_test_id, node_id, step_id;
    const char* want;  // null: valid
  };
  // Each row fixes the problem of the row before it and so uncovers the next one. The last two are
  // valid: a step of 0 or none is accepted, and negative IDs pass because only zero is refused.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0, "the '--instant-test-id' flag is required"},
      {0, std::nullopt, 0, "the '--instant-test-id' flag must be non-zero"},
      {5, std::nullopt, 0, "the '--node-id' flag is required"},
      {5, 0, 0, "the '--node-id' flag must be non-zero"},
      {5, 7, 0, nullptr},
      {-5, -7, std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    cli::Command cmd("get-results");
    TestGetResultsFlags flags;
    flags.InstantTestID = c.instant_test_id;
    flags.NodeID = c.node_id;
    flags.StepID = c.step_id;
    const Outcome got = check(flags.Validate(cmd), &cmd);
    if (c.want == nullptr) {
      // front() is evaluated only when the expectation fails, and then the list has at least one
      // entry.
      EXPECT_TRUE(got.issues.empty()) << got.issues.front();
    } else {
      EXPECT_EQ(got.issues, std::vector<std::string>{c.want});
      // Each of these problems names the command, so the user is shown its usage.
      EXPECT_TRUE(got.with_command);
    }
  }
}

}  // namespace
}  // namespace ml::flags::instanttest
