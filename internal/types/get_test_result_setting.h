// The parameters of one instant-test results query.
#pragma once

#include <cstdint>

#include "internal/fmtx/describe.h"
#include "internal/types/value.h"

namespace ml::types {

struct GetTestResultSetting {
  Value<int64_t> InstantTestID;
  Value<int32_t> NodeID;
  Value<int32_t> StepID;

  fmtx::NodePtr Describe() const;
};

}  // namespace ml::types
