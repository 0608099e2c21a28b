// A clock whose sleeps end early when a stop is requested.
#pragma once

#include <memory>

#include "internal/context/cancellation.h"
#include "internal/timex/clock.h"

namespace ml::signals {

// Now and WallNow come from `base`. SleepFor waits on the cancellation's
// descriptor, so it returns as soon as the cancellation is set (or at once
// when it already is); without a descriptor it sleeps on `base`.
std::shared_ptr<timex::Clock> NewInterruptibleClock(std::shared_ptr<timex::Clock> base,
                                                    std::shared_ptr<const Cancellation> cancellation);

}  // namespace ml::signals
