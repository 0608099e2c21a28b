/*
 * Checks a timestamp type that parses RFC 3339 text, keeps the instant as a time point and prints
 * it as UTC in whole seconds. Set reports failure through its Status and must leave the earlier
 * value alone, which is why a fresh object still reads as zero after a refusal.
 */
#include "internal/timex/time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "unit/fixed_clock.h"

namespace ml::timex {
namespace {

TEST(TimeTest, SetNormalisesToUtcWholeSeconds) {
  struct Case {
    std::string text;
    std::string want;  // empty: must fail
  };
  // The offset is subtracted: 10:00 at +02:00 is 08:00Z, and 01:00 on 1 January falls back into
  // the previous year. Text without an offset is taken as UTC, and a fraction is cut, not rounded,
  // so .999999999 stays in the same second.
  const std::vector<Case> cases = {
      {"2025-03-01T10:00:00+02:00", "2025-03-01T08:00:00Z"},
      {"2025-03-01T10:00:00-05:30", "2025-03-01T15:30:00Z"},
      {"2025-03-01T10:00:00", "2025-03-01T10:00:00Z"},
      {"2025-03-01T10:00:00.5Z", "2025-03-01T10:00:00Z"},
      {"2025-03-01T10:00:00.999999999", "2025-03-01T10:00:00Z"},
      {"2025-01-01T01:00:00+02:00", "2024-12-31T23:00:00Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"2025-03-01", ""},
      {"2025-02-29T00:00:00Z", ""},
      {"2025-03-01 10:00:00Z", ""},
      {"2025-03-01T24:00:00Z", ""},
      {"2025-03-01T10:00:00+0200", ""},
      {"2025-03-01T10:00:00z", ""},
      {"2025-03-01T10:00:00.Z", ""},
      {"2025-03-01T10:00:00Zjunk", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Time time;
    Status status = time.Set(c.text);
    if (c.want.empty()) {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(status.error().Message(), "parsing time \"" + c.text + "\" as RFC3339: invalid format");
      EXPECT_TRUE(time.IsZero());
    } else {
      ASSERT_TRUE(status.ok()) << status.error().Message();
      EXPECT_EQ(time.String(), c.want);
      EXPECT_EQ(time.Get(), c.want);
    }
  }
}

// Found by fuzzing: a year past 2262 overflowed the nanosecond clock.
TEST(TimeTest, InstantsTheClockCannotHoldAreRefused) {
  // A signed 64-bit count of nanoseconds since 1970 ends at 23:47:16.85 on 11 April 2262, so
  // 23:47:17Z is the first whole second past it. These texts are well formed, hence a message
  // other than the one for bad format.
  for (const std::string text :
       {"2417-03-01T08:00:00", "9999-12-31T23:59:59Z", "0001-01-01T00:00:00Z", "2262-04-11T23:47:17Z"}) {
    SCOPED_TRACE(text);
    Time time;
    Status status = time.Set(text);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().Message(), "parsing time \"" + text + "\": year out of range");
  }
  Time last;
  ASSERT_TRUE(last.Set("2262-04-11T23:47:15+01:00").ok());
  EXPECT_EQ(last.String(), "2262-04-11T22:47:15Z");
}

TEST(TimeTest, FailedSetKeepsPreviousValue) {
  Time time;
  ASSERT_TRUE(time.Set("2025-03-01T10:00:00Z").ok());
  EXPECT_FALSE(time.Set("later").ok());
  EXPECT_EQ(time.String(), "2025-03-01T10:00:00Z");
  EXPECT_EQ(time.Type(), "string");
}

TEST(TimeTest, FractionKeptInTimePointOnly) {
  Time time;
  ASSERT_TRUE(time.Set("2025-03-01T10:00:00.25").ok());
  // The remainder after whole seconds is what String drops: .25 leaves 250 ms here.
  auto since_second = time.TimeValue().time_since_epoch() % std::chrono::seconds(1);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count(), 250);
}

TEST(TimeTest, NowUsesTheGivenClock) {
  Time fixed;
  ASSERT_TRUE(fixed.Set("2030-06-15T12:34:56.789Z").ok());
  EXPECT_EQ(Now(testing_support::FixedClock(fixed.TimeValue())).String(), "2030-06-15T12:34:56Z");
  EXPECT_FALSE(Now(*SystemClock()).IsZero());
}

}  // namespace
}  // namespace ml::timex
