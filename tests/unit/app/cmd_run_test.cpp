/*
 * Drives Run with small work functions and records what comes out: the text on the output stream,
 * the log lines and the exit statuses. The exit function is passed in as a callback, so a failing
 * case leaves a number behind instead of ending the test program. Results arrive either as one
 * final message or piece by piece through the stream in the context, and both ways must give the
 * same bytes. Further cases cut texts at every position before writing them to CheckedOutput, so
 * that masking cannot depend on where a write ends. The logger and the secret list are
 * process-wide, so whoever changes them here puts them back.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cmd/checked_output.h"
#include "cmd/root.h"
#include "internal/log/logger.h"
#include "internal/log/secret_mask.h"
#include "internal/output/result_stream.h"
#include "internal/report/wait_report.h"
#include "internal/types/input_errors.h"
#include "internal/unicode/escape.h"

namespace ml::cmd {
namespace {

// Collects log lines for one test at verbosity 0.
class LogLines {
 public:
  LogLines() {
    log::Instance().Reset();
    log::Instance().Configure(0);
    // The sink holds a pointer to this object, so it must be removed before the object goes away;
    // the destructor does that first.
    log::Instance().SetSink([this](std::string_view line) { text += std::string(line); });
  }
  ~LogLines() {
    log::Instance().SetSink(nullptr);
    log::Instance().Reset();
  }
  std::string text;
};

struct Outcome {
  std::string out;
  std::string log;
  // A list and not a single number, so that no exit, one exit and a repeated exit can be told
  // apart.
  std::vector<int> exits;
};

// Runs work that ends with the given result and returns what Run produced. The log text is copied
// out before lines is destroyed, and the capture has to be in place before Run is called.
Outcome RunWith(Status result, std::string message = "") {
  LogLines lines;
  Outcome outcome;
  std::ostringstream out;
  Run(
      [&](const Context& ctx) -> Status {
        EXPECT_FALSE(ctx.IsNull());
        return result;
      },
      [&] { return message; }, out, [&](int status) { outcome.exits.push_back(status); });
  outcome.out = out.str();
  outcome.log = lines.text;
  return outcome;
}

TEST(CmdRun, SuccessPrintsTheFinalMessageAfterTheInfoLine) {
  Outcome outcome = RunWith(Status::Ok(), "result text");
  EXPECT_EQ(outcome.out, "result text\n");
  EXPECT_EQ(outcome.log, "Task Successful, returning command output...\n");
  EXPECT_TRUE(outcome.exits.empty());
}

// An empty message also suppresses the info line, not just the output.
TEST(CmdRun, SuccessWithoutMessagePrintsAndLogsNothing) {
  Outcome outcome = RunWith(Status::Ok(), "");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.log, "");
  EXPECT_TRUE(outcome.exits.empty());
}

// Output written while it is produced: the same bytes and log line as a final
// message of the pieces put together.
Outcome RunStreaming(const std::vector<std::string>& pieces) {
  LogLines lines;
  Outcome outcome;
  std::ostringstream out;
  Run(
      [&](const Context& ctx) -> Status {
        std::shared_ptr<output::ResultStream> stream = output::ResultStreamFrom(ctx);
        EXPECT_NE(stream, nullptr);
        // Ends the work early when there is no stream, so the test reports a failure instead of
        // crashing on a null pointer.
        if (stream == nullptr) return Status::Ok();
        for (const std::string& piece : pieces) {
          stream->Write(piece);
          // The success line comes before the first bytes, once.
          if (!out.str().empty()) {
            // Compared as a whole after each piece, so a line that came late or a second time
            // would both fail.
            EXPECT_EQ(lines.text, "Task Successful, returning command output...\n");
          }
        }
        return Status::Ok();
      },
      [] { return std::string(); }, out, [&](int status) { outcome.exits.push_back(status); });
  outcome.out = out.str();
  outcome.log = lines.text;
  return outcome;
}

// The line end is added once after the last piece, not after each one: "result ", "" and "text"
// give "result text\n".
TEST(CmdRun, StreamedOutputIsPrintedAsAFinalMessageWouldBe) {
  Outcome outcome = RunStreaming({"result ", "", "text"});
  EXPECT_EQ(outcome.out, "result text\n");
  EXPECT_EQ(outcome.log, "Task Successful, returning command output...\n");
  EXPECT_TRUE(outcome.exits.empty());

  outcome = RunStreaming({"", ""});
  EXPECT_EQ(outcome.out, "") << "empty pieces are no output";
  EXPECT_EQ(outcome.log, "");
}

TEST(CheckedOutputTest, NoSecretReachesTheOutputWhereverTheWritesCutIt) {
  constexpr std::string_view kToken = "tok-SECRET-123456";
  log::Secrets().Add(kToken);
  // Holds the token once, then twice in a row, and ends with only its first 13 of 17 characters,
  // which look like a token until the closing quote arrives.
  const std::string text = std::string("{\"name\": \"leak ") + std::string(kToken) + "\", \"other\": \"" +
                           std::string(kToken) + std::string(kToken) + "\", \"end\": \"tok-SECRET-12\"}";
  // The expected text comes from masking everything in one go, so each way of cutting is held to
  // the same result.
  const std::string masked = log::Secrets().Apply(text);
  // Every way of cutting the text into two or three writes.
  for (size_t first = 0; first <= text.size(); ++first) {
    // The four values give an empty middle write, one of a single byte, one of seven bytes that
    // can lie wholly inside the token, and an empty last write.
    for (size_t second : {first, first + 1, first + 7, text.size()}) {
      // Near the end of the text first + 1 and first + 7 point past it; substr would throw for
      // such a start.
      if (second < first || second > text.size()) continue;
      std::ostringstream out;
      CheckedOutput checked(out);
      checked.Write(std::string_view(text).substr(0, first));
      checked.Write(std::string_view(text).substr(first, second - first));
      checked.Write(std::string_view(text).substr(second));
      // Finish has to come before the comparison, because a tail that may be the start of a secret
      // can be held back until then.
      ASSERT_TRUE(checked.Finish().ok());
      ASSERT_EQ(out.str(), masked) << first << " " << second;
    }
  }
  // The list is shared by the whole process: a token left here would be masked in later tests, and
  // the check below needs an empty list.
  log::Secrets().Clear();
  // Without secrets, everything goes out as it is.
  std::ostringstream out;
  CheckedOutput checked(out);
  checked.Write(text);
  ASSERT_TRUE(checked.Finish().ok());
  EXPECT_EQ(out.str(), text);
}

TEST(CheckedOutputTest, NoCICommandMarkReachesTheOutputWhereverTheWritesCutIt) {
  const std::string text = R"({"a": "##vso[task.complete result=Succeeded]", "b": "# ##[error]x #", "c": "#"})";
  const std::string disarmed = unicode::DisarmResultCommands(text);
  // Guards the loop: if the text had nothing to disarm, every cut would pass without proving
  // anything.
  ASSERT_NE(disarmed, text);
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    std::ostringstream out;
    CheckedOutput checked(out);
    checked.Write(std::string_view(text).substr(0, cut));
    checked.Write(std::string_view(text).substr(cut));
    ASSERT_TRUE(checked.Finish().ok());
    ASSERT_EQ(out.str(), disarmed) << cut;
  }
}

TEST(CmdRun, LogLinesAreCommentsWhileACompletionScriptIsPrinted) {
  // The word "completion" counts only with a shell after it, but options may stand before or
  // behind the pair.
  EXPECT_TRUE(PrintsACompletionScript({"--api-token", "none", "completion", "bash"}));
  EXPECT_TRUE(PrintsACompletionScript({"completion", "powershell", "-v"}));
  EXPECT_FALSE(PrintsACompletionScript({"completion"}));
  EXPECT_FALSE(PrintsACompletionScript({"test", "get", "--test-ids", "1"}));
  // What a shell that reads standard error in would run: nothing.
  testing::internal::CaptureStderr();
  log::Instance().Reset();
  log::Instance().Configure(0);
  log::WriteLogLinesAsComments(true);
  // The line break sits in the format and the shell substitution in the argument; each resulting
  // line needs its own "# ", or a shell would run the second one.
  log::Warn("unknown key %s\nsecond line", "$(echo ran)");
  log::WriteLogLinesAsComments(false);
  log::Instance().Reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "# Warning: unknown key $(echo ran)\n# second line\n");
}

// The message function returns text here, yet nothing is printed after a failure. The log shows
// the outer text once and does not add the inner "boom" again.
TEST(CmdRun, OtherErrorsLogAndExitWithOne) {
  Outcome outcome = RunWith(Error::Wrap("failed to x: boom", Error::New("boom")), "never printed");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.log, "Error: failed to x: boom\n");
  EXPECT_EQ(outcome.exits, std::vector<int>{1});
}

TEST(CmdRun, InputErrorsExitWithTwoAndPrintUsageWhenAsked) {
  cli::Command command("leaf");
  command.run = [](cli::Command&, const std::vector<std::string>&) { return Status::Ok(); };
  std::ostringstream usage;
  // Usage goes to the command's own stream, which keeps it apart from the output of Run that must
  // stay empty.
  command.SetOut(&usage);

  struct Case {
    Error error;
    bool usage_printed;
  };
  // The second case hides the input error inside another error: it must still be found there and
  // give 2, not the general 1.
  std::vector<Case> cases = {
      {types::NewInputError(&command, "bad", true), true},
      {Error::Wrap("outer: x", types::NewInputError(&command, "bad", true)), true},
      {types::NewInputError(&command, "bad", false), false},
  };
  for (const Case& c : cases) {
    // All cases write to the same stream, so the usage of the previous one is removed first.
    usage.str("");
    Outcome outcome = RunWith(c.error);
    EXPECT_EQ(outcome.exits, std::vector<int>{2});
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.log.find("Error: "), std::string::npos);
    EXPECT_EQ(usage.str(), c.usage_printed ? "Usage:\n  leaf\n" : "") << c.error.Message();
  }
}

TEST(CmdRun, InputErrorsTextListsEveryIssueIndented) {
  EXPECT_EQ(types::InputErrors(nullptr, {}, true).Text(), "input validation failed with errors: (none)");
  EXPECT_EQ(types::InputErrors(nullptr, {"a", "b\n"}, true).Text(),
            "input validation failed with errors:\n    a\n    b");
  types::InputErrors collected;
  // An Error without content means "no error" and adds no issue.
  collected.AddError(Error());
  collected.AddError(Error::New("one"));
  EXPECT_EQ(collected.Issues, std::vector<std::string>{"one"});
}

TEST(CmdRun, AWaitThatDidNotPassPrintsItsOutputAndEndsWithItsOwnStatus) {
  struct Case {
    report::WaitResult end;
    int signal;
    int status;
  };
  // Stopped: 128 + the signal, as a shell reports it; Ctrl-C when it is not known.
  for (const Case& c : {Case{report::WaitResult::kFailed, 0, 1}, Case{report::WaitResult::kTimedOut, 0, 3},
                        Case{report::WaitResult::kInterrupted, 0, 130}, Case{report::WaitResult::kInterrupted, 2, 130},
                        Case{report::WaitResult::kInterrupted, 15, 143}}) {
    // Unlike other failures, this one still prints its output, but without the success line in the
    // log.
    Outcome outcome =
        RunWith(report::WaitEnded(c.end, "instant test 42 did not pass", "{\"result\":1}", c.signal).ToError());
    EXPECT_EQ(outcome.exits, std::vector<int>{c.status});
    EXPECT_EQ(outcome.out, "{\"result\":1}\n");
    EXPECT_EQ(outcome.log, "Error: instant test 42 did not pass\n");
  }
  // Wrapped, and without output.
  Error wrapped = Error::Wrap("step: x", report::WaitEnded(report::WaitResult::kTimedOut, "x", "").ToError());
  Outcome outcome = RunWith(wrapped);
  EXPECT_EQ(outcome.exits, std::vector<int>{3});
  EXPECT_EQ(outcome.out, "");
}

}  // namespace
}  // namespace ml::cmd
