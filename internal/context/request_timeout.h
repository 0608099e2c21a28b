// The longest a request may take, carried in a context down to the transport:
// code that waits up to a deadline gives each request only the time left.
#pragma once

#include <chrono>
#include <optional>

#include "internal/context/context.h"

namespace ml {

inline const ContextKey& RequestTimeoutKey() {
  static const ContextKey key{"context", "requestTimeout"};
  return key;
}

inline Context WithRequestTimeout(const Context& ctx, std::chrono::nanoseconds timeout) {
  return (ctx.IsNull() ? Context::Background() : ctx).WithValue(RequestTimeoutKey(), timeout);
}

// The limit the context carries; none means a request may take as long as it takes.
inline std::optional<std::chrono::nanoseconds> RequestTimeoutOf(const Context& ctx) {
  const auto* held = ctx.Value<std::chrono::nanoseconds>(RequestTimeoutKey());
  if (held == nullptr) return std::nullopt;
  return *held;
}

}  // namespace ml
