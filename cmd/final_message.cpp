#include "cmd/final_message.h"

#include <memory>
#include <utility>

namespace ml::cmd {
namespace {
const ContextKey& FinalMessageKey() {
  static const ContextKey key = contextKey("finalMessage");
  return key;
}

// The text is held behind a pointer so that the entry can hand it over
// without copying what may be megabytes of output.
using Holder = std::shared_ptr<std::string>;

std::string* Stored(cli::Command& command) {
  const Holder* holder = command.Root()->GetContext().Value<Holder>(FinalMessageKey());
  return holder != nullptr && *holder ? holder->get() : nullptr;
}
}  // namespace

void SetFinalMessage(cli::Command& command, std::string message) {
  cli::Command* root = command.Root();
  Context ctx = root->GetContext();
  if (ctx.IsNull()) ctx = Context::Background();
  root->SetContext(ctx.WithValue(FinalMessageKey(), std::make_shared<std::string>(std::move(message))));
}

std::string GetFinalMessage(cli::Command& command) {
  const std::string* message = Stored(command);
  return message != nullptr ? *message : std::string();
}

std::string TakeFinalMessage(cli::Command& command) {
  std::string* message = Stored(command);
  return message != nullptr ? std::exchange(*message, std::string()) : std::string();
}

}  // namespace ml::cmd
