// Options of `test delete`.
#pragma once

#include "internal/flags/scheduledtest/ids_flags.h"

namespace ml::flags::scheduledtest {

// The IDs stay text, and the base's Validate refuses a missing list or one that contains an empty
// ID.
struct TestDeleteFlags : public TestTextIDsFlags<TestDeleteFlags> {
  static constexpr const char* kTypeName = "TestDeleteFlags";
  static constexpr const char* kIDsUsage = "The IDs of the test configurations to delete";
};

}  // namespace ml::flags::scheduledtest
