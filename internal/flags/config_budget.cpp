/*
 * Counts converted values against two bounds and remembers the first one passed, so that Take()
 * keeps refusing and Check() can name the cause.
 */
#include "internal/flags/config_budget.h"

#include "internal/fmtx/sprintf.h"

namespace ml::flags {

bool ConfigBudget::Take(int depth) {
  if (passed_ != Passed::kNone) return false;
  // Depth 64 still passes and 65 does not; a value refused for its depth is not counted.
  if (depth > kMaxConfigDepth) {
    passed_ = Passed::kDepth;
  } else if (++values_ > kMaxConfigValues) {
    passed_ = Passed::kValues;
  }
  return passed_ == Passed::kNone;
}

Status ConfigBudget::Check() const {
  switch (passed_) {
    case Passed::kNone:
      return Status::Ok();
    case Passed::kDepth:
      return Error::New(fmtx::Sprintf("values nested more than %d deep", kMaxConfigDepth));
    case Passed::kValues:
      return Error::New(fmtx::Sprintf("more than %d values (aliases that repeat aliases?)", kMaxConfigValues));
  }
  return Status::Ok();
}

}  // namespace ml::flags
