// Output field selection with jq queries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/errors/error.h"
#include "internal/jsonx/written_json.h"
#include "internal/output/jq_library.h"

namespace ml::output {

// A field is a jq path with its leading "." optional: data.name means .data.name.
std::string NormalizeQuery(std::string_view field);

// The answer queries run on, read from its written text into jq's form once
// for all fields. When libjq cannot be loaded it holds nothing, and
// ApplyQuery says why; text that is not written text of an answer
// (jsonx/written_scanner.h) is taken as null.
class JqInput {
 public:
  explicit JqInput(std::string_view written);
  ~JqInput();
  JqInput(const JqInput&) = delete;
  JqInput& operator=(const JqInput&) = delete;

  // A new reference to the converted value.
  jv Copy() const { return Jq().jv_copy(value_); }

 private:
  bool loaded_;
  jv value_{};
};

// A field's results as one value, by the rule both plain paths and jq follow:
// its only result as it is, several as a list of them in order. `results`
// holds written texts and is not empty.
template <class Text>
std::string GatheredResults(const std::vector<Text>& results) {
  if (results.size() == 1) return std::string(results.front());
  return jsonx::WrittenList(results);
}

// Runs the field's query: the written text (of any result) of its only
// result, or of a list of its results in order. A syntax error, a run-time
// error or no result at all is an error.
Result<std::string> ApplyQuery(const JqInput& input, std::string_view field);

}  // namespace ml::output
