// Options of `test get`.
#pragma once

#include "internal/flags/scheduledtest/ids_flags.h"

namespace ml::flags::scheduledtest {

// Shares its text ID handling with the delete command; only the two constants below differ between
// them.
struct TestGetFlags : public TestTextIDsFlags<TestGetFlags> {
  static constexpr const char* kTypeName = "TestGetFlags";
  static constexpr const char* kIDsUsage = "The IDs of the test configurations to get";
};

}  // namespace ml::flags::scheduledtest
