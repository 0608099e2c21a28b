/*
 * Drives variable holding through the real process environment: a held name disappears from
 * getenv, while lookups and a store key bound to it still yield its text.
 */
#include "internal/flags/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "internal/flags/store.h"

namespace ml::flags {
namespace {

TEST(EnvironmentTest, AHeldVariableLeavesTheEnvironmentButStillFeedsItsKey) {
  ::setenv("ML_C2_HELD", "held-secret-value", 1);
  EXPECT_EQ(HoldVariable("ML_C2_HELD"), "held-secret-value");
  EXPECT_EQ(std::getenv("ML_C2_HELD"), nullptr);
  // getenv has just returned null, so this text can only come from the held copy; ML_C2_PLAIN
  // below is found without a hold.
  EXPECT_EQ(LookupVariable("ML_C2_HELD"), "held-secret-value");
  EXPECT_EQ(HoldVariable("ML_C2_HELD"), "held-secret-value");  // a second hold keeps it

  ConfigStore store;
  ASSERT_TRUE(store.BindEnv("held", "ML_C2_HELD").ok());
  EXPECT_EQ(store.GetString("held"), "held-secret-value");

  EXPECT_EQ(HoldVariable("ML_C2_NEVER_SET"), std::nullopt);
  EXPECT_EQ(LookupVariable("ML_C2_NEVER_SET"), std::nullopt);
  ::setenv("ML_C2_PLAIN", "plain", 1);
  EXPECT_EQ(LookupVariable("ML_C2_PLAIN"), "plain");
  ::unsetenv("ML_C2_PLAIN");
}

}  // namespace
}  // namespace ml::flags
