// Lengths of time as options take them: "90s", "10m", "1h30m", "250ms".
#include "internal/timex/duration.h"

#include <gtest/gtest.h>

#include <limits>

namespace ml::timex {
namespace {

using namespace std::chrono_literals;

TEST(DurationTest, ParsesTheUsualForms) {
  struct Case {
    const char* text;
    std::chrono::nanoseconds want;
  };
  // Digits may be missing on one side of the point, and a repeated unit adds up, as in "1m1m". The
  // two byte sequences before "s" are the micro sign and the Greek mu in UTF-8. The last row is
  // exactly INT64_MAX nanoseconds.
  const Case cases[] = {
      {"90s", 90s},
      {"10m", 10min},
      {"1h30m", 90min},
      {"250ms", 250ms},
      {"10ms", 10ms},
      {"1.5s", 1500ms},
      {".5s", 500ms},
      {"2.h", 2h},
      {"1h0m5s", 3605s},
      {"3us", 3us},
      {"3\xc2\xb5s", 3us},
      {"3\xce\xbcs", 3us},
      {"7ns", 7ns},
      {"0", 0ns},
      {"0s", 0ns},
      {"-2m", -2min},
      {"+5s", 5s},
      {"1m1m", 2min},
      {"0.000000001s", 1ns},
      {"2562047h47m16.854775807s", std::chrono::nanoseconds(std::numeric_limits<int64_t>::max())},
  };
  for (const Case& c : cases) {
    auto parsed = ParseDuration(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().Message();
    EXPECT_EQ(*parsed, c.want) << c.text;
  }
}

TEST(DurationTest, RejectsWhatIsNotALength) {
  struct Case {
    const char* text;
    const char* error;
  };
  // A unit runs up to the next digit or point, so "1h-2m" complains about "h-" and "5 s" about "
  // s"; a sign counts only at the front. 2562048h is about 9.2233728e18 ns, just above the int64_t
  // limit of about 9.2233720e18.
  const Case cases[] = {
      {"", "invalid duration \"\""},
      {"30", "missing unit in duration \"30\""},
      {"5x", "unknown unit \"x\" in duration \"5x\""},
      {"5 s", "unknown unit \" s\" in duration \"5 s\""},
      {"abc", "invalid duration \"abc\""},
      {"1h-2m", "unknown unit \"h-\" in duration \"1h-2m\""},
      {"--5s", "invalid duration \"--5s\""},
      {".s", "invalid duration \".s\""},
      {"-", "invalid duration \"-\""},
      {"2562048h", "invalid duration \"2562048h\""},
      {"9223372036854775808ns", "invalid duration \"9223372036854775808ns\""},
      {"99999999999999999999s", "invalid duration \"99999999999999999999s\""},
  };
  for (const Case& c : cases) {
    auto parsed = ParseDuration(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().Message(), c.error) << c.text;
  }
}

TEST(DurationTest, FormatsShortestAndReadsBack) {
  struct Case {
    std::chrono::nanoseconds value;
    const char* text;
  };
  // Zero parts are left out, so 3605s is "1h5s" without minutes. Below one second the unit shrinks
  // instead of showing a fraction of a second: 1500us is "1.5ms".
  const Case cases[] = {{0ns, "0s"},      {10min, "10m"},           {90s, "1m30s"},   {90min, "1h30m"},
                        {250ms, "250ms"}, {1500ms, "1.5s"},         {3605s, "1h5s"},  {1500us, "1.5ms"},
                        {7ns, "7ns"},     {2500ns, "2.5\xc2\xb5s"}, {-90s, "-1m30s"}, {3601001ms, "1h1.001s"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDuration(c.value), c.text);
    EXPECT_EQ(*ParseDuration(c.text), c.value) << c.text;
  }
  // The smallest int64_t cannot be negated without overflow, as its magnitude is one above the
  // largest; hence the final 8 where the longest parsed length ends in 7.
  EXPECT_EQ(FormatDuration(std::chrono::nanoseconds(std::numeric_limits<int64_t>::min())), "-2562047h47m16.854775808s");
}

TEST(DurationTest, AsAnOptionValue) {
  // Never set, it prints nothing, unlike a zero length, which FormatDuration writes as "0s".
  Duration unset;
  EXPECT_EQ(unset.String(), "");  // no default shown in help
  EXPECT_EQ(unset.Type(), "duration");
  Duration d;
  ASSERT_TRUE(d.Set("1h30m").ok());
  EXPECT_EQ(d.Get(), 90min);
  EXPECT_EQ(d.String(), "1h30m");
  EXPECT_FALSE(d.Set("soon").ok());
  EXPECT_EQ(d.Get(), 90min);  // a failed Set leaves the value alone
}

}  // namespace
}  // namespace ml::timex
