// Options of `test enable`.
#pragma once

#include "internal/flags/scheduledtest/ids_flags.h"

namespace ml::flags::scheduledtest {

// Deriving from TestStatusFlags through the base lets validateStatusFlags check these IDs without
// knowing which command supplied them.
struct TestEnableFlags : public TestNumericIDsFlags<TestEnableFlags> {
  static constexpr const char* kTypeName = "TestEnableFlags";
  static constexpr const char* kIDsUsage = "The IDs of the tests to enable";
};

}  // namespace ml::flags::scheduledtest
