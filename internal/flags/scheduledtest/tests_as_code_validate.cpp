// The option checks of `test export`, `test plan` and `test apply`.
#include <cctype>
#include <string>
#include <vector>

#include "internal/flags/scheduledtest/apply_flags.h"
#include "internal/flags/scheduledtest/export_flags.h"
#include "internal/flags/scheduledtest/plan_flags.h"
#include "internal/types/input_errors.h"

namespace ml::flags::scheduledtest {
namespace {

// Returns success for an empty list, so the validators can end with this call whether or not they
// found anything.
Status Reject(cli::Command& cmd, std::vector<std::string> issues) {
  if (issues.empty()) return Status::Ok();
  return types::InputErrors(&cmd, std::move(issues), true).ToError();
}

// Treats an empty string like an absent option, so passing "" does not satisfy a required one.
bool Given(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }

// The limit of 18 digits keeps every accepted number within a signed 64-bit integer, whose maximum
// has 19. Signs and spaces fail the digit test; "007" passes, while "000" fails the last check.
bool IsPositiveNumber(const std::string& text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return text.find_first_not_of('0') != std::string::npos;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

Status TestExportFlags::Validate(cli::Command& cmd) const {
  std::vector<std::string> issues;
  if (!TestIDs.has_value() || TestIDs->empty()) {
    issues.emplace_back("the '--test-ids' flag is required");
  } else {
    for (const std::string& id : *TestIDs) {
      if (!IsPositiveNumber(id)) {
        issues.emplace_back("the '--test-ids' flag must hold positive test IDs, not '" + id + "'");
        // One bad ID is enough to report; the folder and format are still checked afterwards.
        break;
      }
    }
  }
  if (!Given(Dir)) issues.emplace_back("the '--dir' flag is required");
  // An absent format passes, but an empty one is refused.
  if (FileFormat.has_value() && Upper(*FileFormat) != "JSON" && Upper(*FileFormat) != "YAML") {
    issues.emplace_back("the '--file-format' flag must be JSON or YAML");
  }
  return Reject(cmd, std::move(issues));
}

Status TestPlanFlags::Validate(cli::Command& cmd) const {
  if (!Given(Dir)) return Reject(cmd, {"the '--dir' flag is required"});
  return Status::Ok();
}

Status TestApplyFlags::Validate(cli::Command& cmd) const {
  std::vector<std::string> issues;
  // The two are equal when both or neither are given, so this single comparison catches both
  // mistakes.
  if (Given(Dir) == Given(Plan)) issues.emplace_back("exactly one of '--dir' and '--plan' is required");
  if (Prune.value_or(false) && Forget.value_or(false)) {
    issues.emplace_back("'--prune' and '--forget' cannot be used together");
  }
  return Reject(cmd, std::move(issues));
}

}  // namespace ml::flags::scheduledtest
