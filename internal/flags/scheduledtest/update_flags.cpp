#include "internal/flags/scheduledtest/update_flags.h"

#include <string>
#include <vector>

#include "internal/types/input_errors.h"

namespace ml::flags::scheduledtest {

Status TestUpdateFlags::Validate(cli::Command& cmd) const {
  std::vector<std::string> issues;
  if (!TestID.has_value() || *TestID <= 0) issues.emplace_back("test-id is required and must be a positive integer");
  if (!Path.has_value() || Path->empty()) issues.emplace_back("path is required and cannot be empty");
  if (!Value.has_value() || Value->empty()) issues.emplace_back("value is required and cannot be empty");
  return types::InputErrorsOf(&cmd, std::move(issues), true);
}

}  // namespace ml::flags::scheduledtest
