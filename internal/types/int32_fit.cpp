/*
 * Tests machine words against the 32-bit range and adds an issue text for what does not fit.
 * Narrowing with ToInt32 makes no test of its own, so the checks must come first.
 */
#include "internal/types/int32_fit.h"

#include <limits>

#include "internal/fmtx/sprintf.h"

namespace ml::types {
namespace {

void AddIssue(std::string_view option, Int value, std::vector<std::string>& issues) {
  issues.push_back(fmtx::Sprintf("the '%s' flag must be between %d and %d, got %d", std::string(option),
                                 std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), value));
}

}  // namespace

bool FitsInt32(Int value) {
  // Both limits are included: 2147483647 fits, 2147483648 does not.
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

void CheckFitsInt32(std::string_view option, const std::optional<Int>& value, std::vector<std::string>& issues) {
  if (value && !FitsInt32(*value)) AddIssue(option, *value, issues);
}

void CheckFitsInt32(std::string_view option, const Value<Int>& value, std::vector<std::string>& issues) {
  if (value.IsSet() && !FitsInt32(value.Get())) AddIssue(option, value.Get(), issues);
}

void CheckFitsInt32(std::string_view option, const Value<std::vector<Int>>& values, std::vector<std::string>& issues) {
  if (!values.IsSet()) return;
  for (Int value : values.Get()) {
    if (!FitsInt32(value)) {
      // A list gives at most one issue: the first value out of range is named and the rest are not
      // looked at.
      AddIssue(option, value, issues);
      return;
    }
  }
}

std::vector<int32_t> ToInt32(const std::vector<Int>& values) {
  std::vector<int32_t> narrowed;
  narrowed.reserve(values.size());
  for (Int value : values) narrowed.push_back(ToInt32(value));
  return narrowed;
}

}  // namespace ml::types
