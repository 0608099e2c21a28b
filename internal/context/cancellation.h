// A request to give up, carried in a context down to the transport, so that a
// wait interrupted by the user does not sit out a slow answer.
#pragma once

#include <memory>

#include "internal/context/context.h"

namespace ml {

class Cancellation {
 public:
  virtual ~Cancellation() = default;
  virtual bool Cancelled() const = 0;
  // A descriptor that becomes readable once Cancelled() is true, for code
  // that sleeps in poll(2); -1 when there is none and the flag must be polled.
  virtual int WakeFd() const { return -1; }
};

inline const ContextKey& CancellationKey() {
  static const ContextKey key{"context", "cancellation"};
  return key;
}

inline Context WithCancellation(const Context& ctx, std::shared_ptr<const Cancellation> cancellation) {
  return (ctx.IsNull() ? Context::Background() : ctx).WithValue(CancellationKey(), std::move(cancellation));
}

// The cancellation the context carries, or null.
inline const Cancellation* CancellationOf(const Context& ctx) {
  const auto* held = ctx.Value<std::shared_ptr<const Cancellation>>(CancellationKey());
  return held != nullptr ? held->get() : nullptr;
}

// The cancellation the context carries, shared, for code that keeps it after
// letting the context go; null when there is none.
inline std::shared_ptr<const Cancellation> SharedCancellationOf(const Context& ctx) {
  const auto* held = ctx.Value<std::shared_ptr<const Cancellation>>(CancellationKey());
  return held != nullptr ? *held : nullptr;
}

}  // namespace ml
