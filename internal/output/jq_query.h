// Output field selection with jq queries.
#pragma once

#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/dom.h"
#include "internal/jsonx/value.h"
#include "internal/output/jq_library.h"

namespace ml::output {

// A field is a jq path with its leading "." optional: data.name means .data.name.
std::string NormalizeQuery(std::string_view field);

// The value queries run on, converted to jq's form once for all fields. When
// libjq cannot be loaded it holds nothing, and ApplyQuery says why.
class JqInput {
 public:
  explicit JqInput(const jsonx::Value& value);
  // For a DOM whose keys are ordered (jsonx::HasOrderedKeys).
  explicit JqInput(jsonx::DomElement value);
  ~JqInput();
  JqInput(const JqInput&) = delete;
  JqInput& operator=(const JqInput&) = delete;

  // A new reference to the converted value.
  jv Copy() const { return Jq().jv_copy(value_); }

 private:
  bool loaded_;
  jv value_{};
};

// Runs the field's query: its only result, or a list of its results in order.
// A syntax error, a run-time error or no result at all is an error.
Result<jsonx::Value> ApplyQuery(const JqInput& input, std::string_view field);

}  // namespace ml::output
