// The Retry-After header in both of its forms.
#include "internal/httpx/retry_after.h"

#include <gtest/gtest.h>

namespace ml::httpx {
namespace {

using namespace std::chrono_literals;

TEST(RetryAfterTest, SecondsAndDates) {
  // 1994-11-06T08:49:00Z
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(784111740));
  struct Case {
    const char* value;
    std::optional<std::chrono::nanoseconds> want;
  };
  const Case cases[] = {
      {"120", 120s},
      {" 0 ", 0s},
      {"Sun, 06 Nov 1994 08:49:37 GMT", 37s},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 37s},
      {"Sun Nov  6 08:49:37 1994", 37s},
      {"Sun, 06 Nov 1994 08:48:00 GMT", 0s},  // already past
      {"Mon, 07 Nov 1994 08:49:00 GMT", 24h},
      {"99999999999999999999", std::chrono::seconds(int64_t{1} << 32)},
      // Beyond what the clock's nanoseconds reach (2262): the longest wait, not a wrap into the past.
      {"Fri, 31 Dec 9999 23:59:59 GMT", std::chrono::seconds(int64_t{1} << 32)},
      {"Sat, 01 Jan 2263 00:00:00 GMT", std::chrono::seconds(int64_t{1} << 32)},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"soon", std::nullopt},
      {"Sun, 31 Feb 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 25:49:37 GMT", std::nullopt},
      {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
      {"Sun, 06 Nov 1994 08:49:37 PST", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRetryAfter(c.value, now), c.want) << c.value;
}

}  // namespace
}  // namespace ml::httpx
