/*
 * Keeps the stream in the context under a key private to this file, so these two functions are the
 * matching pair that store the shared pointer and look it up.
 */
#include "internal/output/result_stream.h"

#include <utility>

namespace ml::output {
namespace {

const ContextKey& ResultStreamKey() {
  static const ContextKey key{"output", "resultStream"};
  return key;
}

}  // namespace

Context WithResultStream(const Context& ctx, std::shared_ptr<ResultStream> stream) {
  return ctx.WithValue(ResultStreamKey(), std::move(stream));
}

std::shared_ptr<ResultStream> ResultStreamFrom(const Context& ctx) {
  const auto* stream = ctx.Value<std::shared_ptr<ResultStream>>(ResultStreamKey());
  return stream != nullptr ? *stream : nullptr;
}

}  // namespace ml::output
