#include "internal/flags/scheduledtest/create_flags.h"

#include <string>
#include <vector>

#include "internal/types/input_errors.h"

namespace ml::flags::scheduledtest {

Status TestCreateFlags::Validate(cli::Command& cmd) const {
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
  if (has_test_type && !has_script &&
      (TestType->Get() == enums::TestType::kPlaywright || TestType->Get() == enums::TestType::kAPI)) {
    issues.emplace_back("--test-script is required when using --test-type Playwright or API");
  }
  if (has_password_ids && !has_auth_type) {
    issues.emplace_back("--authentication-type is required when --password-ids is set");
  }
  if (has_auth_type && !has_password_ids) {
    issues.emplace_back("--password-ids is required when --authentication-type is set");
  }
  return types::InputErrorsOf(&cmd, std::move(issues), true);
}

}  // namespace ml::flags::scheduledtest
