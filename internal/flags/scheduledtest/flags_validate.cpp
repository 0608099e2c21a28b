// The option checks of the scheduled-test commands.
#include <string>
#include <vector>

#include "internal/flags/scheduledtest/create_flags.h"
#include "internal/flags/scheduledtest/ids_flags.h"
#include "internal/flags/scheduledtest/update_flags.h"
#include "internal/types/input_errors.h"

namespace ml::flags::scheduledtest {
namespace {

// An empty list means success, so callers can collect issues and pass them on unconditionally.
// Otherwise all the issues go into one error, which lets the user correct them together.
Status Reject(cli::Command& cmd, std::vector<std::string> issues) {
  if (issues.empty()) return Status::Ok();
  return types::InputErrors(&cmd, std::move(issues), true).ToError();
}

}  // namespace

// Stops at the first empty ID, so {"12", "", ""} gives one message, not two.
Status validateTestIDs(cli::Command& cmd, const std::optional<std::vector<std::string>>& ids) {
  if (!ids.has_value()) return Reject(cmd, {"the '--test-ids' flag is required"});
  for (const auto& id : *ids) {
    if (id.empty()) return Reject(cmd, {"the '--test-ids' flag must be non-empty"});
  }
  return Status::Ok();
}

Status TestCreateFlags::Validate(cli::Command& cmd) const {
  // A definition file replaces the individual options, so none of them is checked, even when
  // given. An empty path counts as no file and falls through to the checks below.
  if (FromFile.has_value() && !FromFile->empty()) return Status::Ok();

  const bool has_test_type = TestType.has_value();
  const bool has_script = TestScript.has_value() && !TestScript->empty();
  const bool has_auth_type = AuthenticationType.has_value();
  const bool has_password_ids = PasswordIDs.has_value() && !PasswordIDs->empty();

  std::vector<std::string> issues;
  if (!has_test_type) issues.emplace_back("--test-type is required when not using --from-file");
  if (!TestName.has_value()) issues.emplace_back("--test-name is required when not using --from-file");
  if (!DivisionID.has_value()) issues.emplace_back("--division-id is required when not using --from-file");
  if (!ProductID.has_value()) issues.emplace_back("--product-id is required when not using --from-file");
  // has_test_type must come first: it guards the reads of TestType. A missing type is therefore
  // reported only by its own message, with no complaint about the script.
  if (has_test_type && !has_script &&
      (TestType->Get() == enums::TestType::kPlaywright || TestType->Get() == enums::TestType::kAPI)) {
    issues.emplace_back("--test-script is required when using --test-type Playwright or API");
  }
  // Authentication type and password IDs go together: both or neither pass, and one alone is
  // reported by naming the missing half. An empty ID list counts as not given.
  if (has_password_ids && !has_auth_type) {
    issues.emplace_back("--authentication-type is required when --password-ids is set");
  }
  if (has_auth_type && !has_password_ids) {
    issues.emplace_back("--password-ids is required when --authentication-type is set");
  }
  return Reject(cmd, std::move(issues));
}

Status TestUpdateFlags::Validate(cli::Command& cmd) const {
  std::vector<std::string> issues;
  // The has_value test short-circuits, so an absent ID is never dereferenced; absent, 0 and -3 all
  // give the same message.
  if (!TestID.has_value() || *TestID <= 0) issues.emplace_back("test-id is required and must be a positive integer");
  if (!Path.has_value() || Path->empty()) issues.emplace_back("path is required and cannot be empty");
  if (!Value.has_value() || Value->empty()) issues.emplace_back("value is required and cannot be empty");
  return Reject(cmd, std::move(issues));
}

// Works through the abstract base, so one function serves each command whose options implement
// GetTestIDs.
Status validateStatusFlags(cli::Command& cmd, const TestStatusFlags& flags) {
  const auto& ids = flags.GetTestIDs();
  if (!ids.has_value()) return Reject(cmd, {"the '--test-ids' flag is required"});
  for (types::Int id : *ids) {
    if (id == 0) return Reject(cmd, {"the '--test-ids' flag must not contain zero"});
  }
  return Status::Ok();
}

}  // namespace ml::flags::scheduledtest
