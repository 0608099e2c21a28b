#include <algorithm>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>

#include "cmd/checked_output.h"
#include "cmd/final_message.h"
#include "cmd/root.h"
#include "cmd/secrets.h"
#include "cmd/test/register.h"
#include "internal/cli/completer.h"
#include "internal/log/logger.h"
#include "internal/output/result_stream.h"
#include "internal/report/wait_report.h"
#include "internal/types/command_outcome.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {
namespace {

std::vector<std::string>& ProcessArgs() {
  static std::vector<std::string> args;
  return args;
}

// The command's output written as it is produced: the same lines as for a
// final message, with the success line logged before the first piece.
class outputResultStream : public output::ResultStream {
 public:
  explicit outputResultStream(CheckedOutput& out) : out_(out) {}

  void Write(std::string_view piece) override {
    if (piece.empty()) return;
    if (!started_) {
      log::Info("Task Successful, returning command output...");
      started_ = true;
    }
    out_.Write(piece);
  }

  bool Started() const { return started_; }

 private:
  CheckedOutput& out_;
  bool started_ = false;
};

// A result that could not be written is a failure like any other: reported
// after the success line that preceded it, with status 1.
bool Delivered(CheckedOutput& out) {
  Status written = out.Finish();
  if (written.ok()) return true;
  log::ErrorE(written.error());
  return false;
}

}  // namespace

void Run(const Executor& execute, const FinalMessageReader& final_message, std::ostream& out, const ExitFunc& exit) {
  CheckedOutput checked(out);
  auto stream = std::make_shared<outputResultStream>(checked);
  Status status = execute(output::WithResultStream(Context::Background(), stream));
  if (status.ok() && stream->Started()) {
    checked.Write("\n");
    if (!Delivered(checked)) exit(1);
    return;
  }
  if (status.ok()) {
    std::string message = final_message();
    if (!message.empty()) {
      log::Info("Task Successful, returning command output...");
      checked.Write(message);
      checked.Write("\n");
    }
    if (!Delivered(checked)) exit(1);
    return;
  }
  // A wait that did not pass still prints what it found, before the error
  // that says why, so the error is the last word; how it ended tells a
  // pipeline "failed" from "still running" from "stopped".
  if (const auto* ended = status.error().As<report::WaitEnded>()) {
    if (!ended->Output.empty()) {
      checked.Write(ended->Output);
      checked.Write("\n");
    }
    if (!Delivered(checked)) {
      exit(1);
      return;
    }
    log::ErrorE(status.error());
    exit(report::ExitStatus(ended->Result, ended->Signal));
    return;
  }
  // A command with output to print although it did not succeed (a plan with
  // changes under --detailed-exitcode, an apply in which some tests failed).
  if (const auto* outcome = status.error().As<types::CommandOutcome>()) {
    if (!outcome->Output.empty()) {
      checked.Write(outcome->Output);
      checked.Write("\n");
    }
    if (!Delivered(checked)) {
      exit(1);
      return;
    }
    if (!outcome->Text().empty()) log::ErrorE(status.error());
    exit(outcome->ExitStatus);
    return;
  }
  // Whatever was written before the failure goes out whole.
  (void)checked.Finish();
  log::ErrorE(status.error());
  if (const auto* input = status.error().As<types::InputErrors>()) {
    if (input->ShowUsage) {
      cli::Command* command = input->Command != nullptr ? input->Command : &RootCommand();
      (void)command->Usage();
    }
    exit(2);
    return;
  }
  exit(1);
}

void registerAllCommands(cli::Command& root) {
  static std::mutex mutex;
  static std::set<cli::Command*> registered;
  std::lock_guard<std::mutex> lock(mutex);
  if (!registered.insert(&root).second) return;
  test::RegisterCommands(root);
}

void SetProcessArgs(std::vector<std::string> args) { ProcessArgs() = std::move(args); }

bool PrintsACompletionScript(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "completion") continue;
    if (std::find(std::begin(cli::kCompletionShells), std::end(cli::kCompletionShells), args[i + 1]) !=
        std::end(cli::kCompletionShells)) {
      return true;
    }
  }
  return false;
}

Status ExecuteContext(const Context& ctx) {
  cli::Command& root = RootCommand();
  root.SetContext(ctx);
  return root.Execute(ProcessArgs());
}

int Main(int argc, char** argv) {
  HoldEnvironmentSecrets();
  ReserveStandardDescriptors();
  SetProcessArgs(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  log::WriteLogLinesAsComments(PrintsACompletionScript(ProcessArgs()));
  cli::Command& root = RootCommand();
  registerAllCommands(root);
  int exit_status = 0;
  Run(
      ExecuteContext, [&root] { return TakeFinalMessage(root); }, std::cout,
      [&exit_status](int status) { exit_status = status; });
  // What commands other than the entry wrote there (completion candidates)
  // is checked the same way.
  if (exit_status == 0) {
    CheckedOutput rest(std::cout);
    if (!Delivered(rest)) exit_status = 1;
  }
  std::cerr.flush();
  return exit_status;
}

}  // namespace ml::cmd
