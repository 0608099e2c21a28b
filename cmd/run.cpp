#include <iostream>
#include <mutex>
#include <set>

#include "cmd/final_message.h"
#include "cmd/root.h"
#include "cmd/test/register.h"
#include "internal/log/logger.h"
#include "internal/output/result_stream.h"
#include "internal/types/command_outcome.h"
#include "internal/types/input_errors.h"
#include "internal/types/wait_ended.h"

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
  explicit outputResultStream(std::ostream& out) : out_(out) {}

  void Write(std::string_view piece) override {
    if (piece.empty()) return;
    if (!started_) {
      log::Info("Task Successful, returning command output...");
      started_ = true;
    }
    out_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }

  bool Started() const { return started_; }

 private:
  std::ostream& out_;
  bool started_ = false;
};

}  // namespace

void Run(const Executor& execute, const FinalMessageReader& final_message, std::ostream& out, const ExitFunc& exit) {
  auto stream = std::make_shared<outputResultStream>(out);
  Status status = execute(output::WithResultStream(Context::Background(), stream));
  if (status.ok() && stream->Started()) {
    out.put('\n');
    out.flush();
    return;
  }
  if (status.ok()) {
    std::string message = final_message();
    if (!message.empty()) {
      log::Info("Task Successful, returning command output...");
      out.write(message.data(), static_cast<std::streamsize>(message.size()));
      out.put('\n');
      out.flush();
    }
    return;
  }
  if (const auto* outcome = status.error().As<types::CommandOutcome>()) {
    if (!outcome->Text().empty()) log::ErrorE(status.error());
    if (!outcome->Output.empty()) {
      out.write(outcome->Output.data(), static_cast<std::streamsize>(outcome->Output.size()));
      out.put('\n');
      out.flush();
    }
    exit(outcome->ExitStatus);
    return;
  }
  log::ErrorE(status.error());
  if (const auto* input = status.error().As<types::InputErrors>()) {
    if (input->ShowUsage) {
      cli::Command* command = input->Command != nullptr ? input->Command : &RootCommand();
      (void)command->Usage();
    }
    exit(2);
    return;
  }
  // A wait that did not pass still prints what it found; how it ended
  // tells a pipeline "failed" from "still running" from "stopped".
  if (const auto* ended = status.error().As<types::WaitEnded>()) {
    if (!ended->Output.empty()) {
      out.write(ended->Output.data(), static_cast<std::streamsize>(ended->Output.size()));
      out.put('\n');
      out.flush();
    }
    switch (ended->End) {
      case types::WaitEnd::kFailed:
        exit(1);
        return;
      case types::WaitEnd::kTimedOut:
        exit(3);
        return;
      case types::WaitEnd::kInterrupted:
        exit(130);
        return;
    }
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

Status ExecuteContext(const Context& ctx) {
  cli::Command& root = RootCommand();
  root.SetContext(ctx);
  return root.Execute(ProcessArgs());
}

int Main(int argc, char** argv) {
  SetProcessArgs(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  cli::Command& root = RootCommand();
  registerAllCommands(root);
  int exit_status = 0;
  Run(
      ExecuteContext, [&root] { return TakeFinalMessage(root); }, std::cout,
      [&exit_status](int status) { exit_status = status; });
  std::cout.flush();
  std::cerr.flush();
  return exit_status;
}

}  // namespace ml::cmd
