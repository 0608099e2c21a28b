#include "internal/flags/scheduledtest/ids_flags.h"

#include <string>
#include <vector>

#include "internal/types/input_errors.h"

namespace ml::flags::scheduledtest {

Status validateTestIDs(cli::Command& cmd, const std::optional<std::vector<std::string>>& ids) {
  if (!ids.has_value()) return types::NewInputError(&cmd, "the '--test-ids' flag is required", true);
  for (const auto& id : *ids) {
    if (id.empty()) return types::NewInputError(&cmd, "the '--test-ids' flag must be non-empty", true);
  }
  return Status::Ok();
}

Status validateStatusFlags(cli::Command& cmd, const TestStatusFlags& flags) {
  const auto& ids = flags.GetTestIDs();
  if (!ids.has_value()) return types::NewInputError(&cmd, "the '--test-ids' flag is required", true);
  for (types::Int id : *ids) {
    if (id == 0) return types::NewInputError(&cmd, "the '--test-ids' flag must not contain zero", true);
  }
  return Status::Ok();
}

}  // namespace ml::flags::scheduledtest
