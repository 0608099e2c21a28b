// Where a command's result goes while it is being produced. A large answer
// printed whole is handed on piece by piece as it is rendered, instead of
// being built as one text that may be several times the answer's size.
#pragma once

#include <memory>
#include <string_view>

#include "internal/context/context.h"

namespace ml::output {

class ResultStream {
 public:
  virtual ~ResultStream() = default;
  // The next piece of the result text.
  virtual void Write(std::string_view piece) = 0;
};

// The context that carries the stream, for the output processors built in it.
Context WithResultStream(const Context& ctx, std::shared_ptr<ResultStream> stream);
// The stream the context carries; null when results are returned as texts.
std::shared_ptr<ResultStream> ResultStreamFrom(const Context& ctx);

}  // namespace ml::output
