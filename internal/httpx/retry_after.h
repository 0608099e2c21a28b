// The Retry-After header of an answer that asks the client to come back later.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace ml::httpx {

// How long the server asks to wait: a number of seconds ("120") or an HTTP
// date ("Fri, 31 Dec 1999 23:59:59 GMT", also the two obsolete date forms),
// measured from `now`. A date in the past means no wait at all. None for a
// value that is neither.
std::optional<std::chrono::nanoseconds> ParseRetryAfter(std::string_view value,
                                                        std::chrono::sys_time<std::chrono::nanoseconds> now);

}  // namespace ml::httpx
