// Options of `test disable`.
#pragma once

#include "internal/flags/scheduledtest/ids_flags.h"

namespace ml::flags::scheduledtest {

// The inherited Validate reads the numeric IDs through GetTestIDs and refuses a missing list or an
// ID of zero.
struct TestDisableFlags : public TestNumericIDsFlags<TestDisableFlags> {
  static constexpr const char* kTypeName = "TestDisableFlags";
  static constexpr const char* kIDsUsage = "The IDs of the tests to disable";
};

}  // namespace ml::flags::scheduledtest
