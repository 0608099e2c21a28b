// What every request may cost while its answer arrives: how long the service
// may stay silent, and how large the answer may grow once decoded. Without
// them a service that accepts and never answers holds the program forever,
// and a small compressed answer can inflate to gigabytes.
#pragma once

#include <chrono>
#include <cstdint>

#include "internal/context/context.h"

namespace ml::httpx {

inline constexpr std::chrono::seconds kDefaultReadTimeout{60};
inline constexpr uint64_t kDefaultMaxResponseSize = uint64_t{1} << 30;

struct AnswerLimits {
  // Longest time without a byte moving once the request is on its way
  // (connection and TLS have limits of their own); zero for none.
  std::chrono::nanoseconds read_timeout = kDefaultReadTimeout;
  // Largest answer body after decoding, in bytes; zero for none.
  uint64_t max_response_size = kDefaultMaxResponseSize;
};

// The context that carries the limits, for what is built in it (the readers
// of definition files follow the answer ceiling).
inline Context WithAnswerLimits(const Context& ctx, AnswerLimits limits) {
  return ctx.WithValue(ContextKey{"httpx", "answerLimits"}, limits);
}
// The limits the context carries; the defaults when it carries none.
inline AnswerLimits AnswerLimitsFrom(const Context& ctx) {
  const auto* limits = ctx.Value<AnswerLimits>(ContextKey{"httpx", "answerLimits"});
  return limits != nullptr ? *limits : AnswerLimits{};
}

}  // namespace ml::httpx
