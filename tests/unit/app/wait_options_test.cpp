// The waiting options of `test run` and `test get-results` and their checks.
#include "internal/flags/instanttest/wait_options.h"

#include <gtest/gtest.h>

#include "internal/cli/command.h"
#include "internal/flags/instanttest/get_results_flags.h"
#include "internal/flags/instanttest/run_flags.h"
#include "internal/types/input_errors.h"

namespace ml::flags::instanttest {
namespace {

using namespace std::chrono_literals;

// The option fields hold timex::Duration, so each literal passes through here. Taking nanoseconds
// lets 10ms, 90s and 1min all convert without loss.
timex::Duration Length(std::chrono::nanoseconds value) { return timex::Duration(value); }

// Gives a small set of flags that Validate accepts, as the first case below shows. Any issue a
// case reports therefore comes from the waiting options it sets.
TestRunFlags Runnable() {
  TestRunFlags f;
  f.TestID = 5;
  f.NodeIDs = std::vector<types::Int>{101};
  return f;
}

// Turns a Status into a list that can be compared: an ok status becomes the empty list, so a case
// with no issues expects success. The command is compared by address, so callers must pass the
// same object they gave to Validate.
std::vector<std::string> Issues(const Status& status, cli::Command* cmd) {
  if (status.ok()) return {};
  const auto* input = status.error().As<types::InputErrors>();
  EXPECT_NE(input, nullptr) << status.error().Message();
  // EXPECT_NE lets the function run on, so a null pointer has to leave here before it is used
  // below.
  if (input == nullptr) return {status.error().Message()};
  EXPECT_EQ(input->Command, cmd);
  EXPECT_TRUE(input->ShowUsage);
  return input->Issues;
}

TEST(WaitOptionsTest, RunOptionsNeedWaitAndPositiveLengths) {
  cli::Command cmd("run");
  struct Case {
    const char* name;
    std::function<void(TestRunFlags&)> set;
    std::vector<std::string> issues;
  };
  // The lists are compared whole, so the order of the issues counts too: wait-timeout,
  // poll-interval, fail-fast, junit.
  const std::vector<Case> cases = {
      {"nothing about waiting", [](TestRunFlags&) {}, {}},
      {"wait alone", [](TestRunFlags& f) { f.Wait = true; }, {}},
      {"everything with wait",
       [](TestRunFlags& f) {
         f.Wait = true;
         f.WaitTimeout = Length(90s);
         f.PollInterval = Length(10ms);
         f.FailFast = true;
         f.JUnit = "r.xml";
       },
       {}},
      {"all without wait",
       [](TestRunFlags& f) {
         f.WaitTimeout = Length(1min);
         f.PollInterval = Length(1s);
         f.FailFast = true;
         f.JUnit = "r.xml";
       },
       {"'--wait-timeout' can only be used with '--wait'", "'--poll-interval' can only be used with '--wait'",
        "'--fail-fast' can only be used with '--wait'", "'--junit' can only be used with '--wait'"}},
      {"wait turned off counts as not given",
       [](TestRunFlags& f) {
         // An explicit false must behave like an unset option, or the timeout would be accepted
         // for a run that does not wait.
         f.Wait = false;
         f.WaitTimeout = Length(1min);
       },
       {"'--wait-timeout' can only be used with '--wait'"}},
      {"switches off and empty path ask for nothing",
       [](TestRunFlags& f) {
         // Here the options are present but ask for nothing, so they do not need '--wait'.
         f.FailFast = false;
         f.JUnit = "";
       },
       {}},
      {"zero and negative lengths",
       [](TestRunFlags& f) {
         // With waiting on, the lengths themselves are checked. Zero is refused as well as a
         // negative value, and each message repeats the value in short form: -5min reads "-5m".
         f.Wait = true;
         f.WaitTimeout = Length(-5min);
         f.PollInterval = Length(0s);
       },
       {"'--wait-timeout' must be a positive duration such as 90s, 10m or 1h30m, not \"-5m\"",
        "'--poll-interval' must be a positive duration such as 90s, 10m or 1h30m, not \"0s\""}},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh flags because its setter changes them in place.
    TestRunFlags f = Runnable();
    c.set(f);
    EXPECT_EQ(Issues(f.Validate(cmd), &cmd), c.issues) << c.name;
  }
  // The flow's own checks come first.
  TestRunFlags f;
  // Two rules are broken here, missing nodes and a timeout without '--wait', yet the list must
  // hold just the first one.
  f.TestID = 5;
  f.WaitTimeout = Length(1min);
  EXPECT_EQ(Issues(f.Validate(cmd), &cmd),
            std::vector<std::string>{"'--node-ids' or '--from-file' is required when using --test-id"});
}

TEST(WaitOptionsTest, GetResultsOptions) {
  cli::Command cmd("get-results");
  TestGetResultsFlags f;
  f.InstantTestID = 1;
  f.NodeID = 2;
  f.PollInterval = Length(1s);
  EXPECT_EQ(Issues(f.Validate(cmd), &cmd),
            std::vector<std::string>{"'--poll-interval' can only be used with '--wait'"});
  // The same object moves on step by step: '--wait' makes the interval valid, then a zero timeout
  // brings back exactly one issue.
  f.Wait = true;
  EXPECT_TRUE(f.Validate(cmd).ok());
  f.WaitTimeout = Length(0s);
  EXPECT_EQ(Issues(f.Validate(cmd), &cmd).size(), 1u);
}

TEST(WaitOptionsTest, DefaultsApplyWhenNotGiven) {
  // The defaults apply to an empty optional alone. A given value passes through unchanged, even
  // 250ms, which is far below the default of 5s.
  EXPECT_EQ(WaitTimeoutOrDefault(std::nullopt), 10min);
  EXPECT_EQ(PollIntervalOrDefault(std::nullopt), 5s);
  EXPECT_EQ(WaitTimeoutOrDefault(Length(90s)), 90s);
  EXPECT_EQ(PollIntervalOrDefault(Length(250ms)), 250ms);
}

TEST(WaitOptionsTest, TheOptionsAreRegisteredAndReadLikeEveryOption) {
  cli::Command cmd("run");
  TestRunFlags registered;
  // The order matters: AddFlags registers the options, ParseFlags reads the arguments into the
  // command, and Populate copies them out. A second flags object is filled, so its values can only
  // have come through the command.
  ASSERT_TRUE(registered.AddFlags(cmd).ok());
  for (const char* name : {"wait", "wait-timeout", "poll-interval", "fail-fast", "junit"}) {
    EXPECT_NE(cmd.LocalFlags().Lookup(name), nullptr) << name;
  }
  EXPECT_EQ(cmd.LocalFlags().Lookup("wait-timeout")->value->Type(), "duration");
  // The registered option has no default text; the 10 minutes come from WaitTimeoutOrDefault when
  // the field is empty.
  EXPECT_EQ(cmd.LocalFlags().Lookup("wait-timeout")->default_text, "");
  std::vector<std::string> positional;
  bool help = false;
  ASSERT_TRUE(
      cmd.ParseFlags({"--wait", "--wait-timeout", "1h30m", "--poll-interval", "250ms"}, &positional, &help).ok());
  TestRunFlags filled;
  ASSERT_TRUE(filled.Populate(cmd).ok());
  EXPECT_EQ(filled.Wait, true);
  ASSERT_TRUE(filled.WaitTimeout.has_value());
  EXPECT_EQ(filled.WaitTimeout->Get(), 90min);
  EXPECT_EQ(filled.PollInterval->Get(), 250ms);
  // An option that was not given stays empty rather than false.
  EXPECT_FALSE(filled.FailFast.has_value());

  cli::Command other("run");
  ASSERT_TRUE(TestRunFlags{}.AddFlags(other).ok());
  // A number without a unit already fails while parsing, before Populate or Validate could see it.
  Status bad = other.ParseFlags({"--wait-timeout", "10"}, &positional, &help);
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().Message().find("missing unit in duration \"10\""), std::string::npos) << bad.error().Message();
}

}  // namespace
}  // namespace ml::flags::instanttest
