#include "cmd/final_message.h"

namespace ml::cmd {
namespace {
const ContextKey& FinalMessageKey() {
  static const ContextKey key = contextKey("finalMessage");
  return key;
}
}  // namespace

void SetFinalMessage(cli::Command& command, const std::string& message) {
  cli::Command* root = command.Root();
  Context ctx = root->GetContext();
  if (ctx.IsNull()) ctx = Context::Background();
  root->SetContext(ctx.WithValue(FinalMessageKey(), message));
}

std::string GetFinalMessage(cli::Command& command) {
  const std::string* message = command.Root()->GetContext().Value<std::string>(FinalMessageKey());
  return message != nullptr ? *message : std::string();
}

}  // namespace ml::cmd
