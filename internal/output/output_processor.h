// Turns the service's answer into the text the command prints: the answer is
// read back as generic JSON, narrowed to the requested output fields with jq,
// and rendered as JSON or as a Table.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/fmtx/sprintf.h"

namespace ml::output {

class OutputProcessor {
 public:
  virtual ~OutputProcessor() = default;
  // `response_json` is the answer as written by its model's JSON writer.
  virtual Result<std::string> ProcessResponse(std::string_view response_json) = 0;
};

// Fails with "failed to create formatter: unsupported format" for a format
// other than JSON or Table.
Result<std::shared_ptr<OutputProcessor>> NewOutputProcessor(enums::FormatterType format,
                                                            std::vector<std::string> fields);

// Writes a typed answer with its model's MarshalJSON (found by argument-dependent
// lookup) and processes it.
template <class T>
Result<std::string> ProcessModel(OutputProcessor& processor, const T& response) {
  Result<std::string> json = MarshalJSON(response);
  if (!json.ok()) {
    Error step = Error::Wrap(fmtx::Sprintf("failed to marshal response to JSON: %s", json.error().Message()),
                             json.error());
    return Error::Wrap(fmtx::Sprintf("failed to normalize response: %s", step.Message()), step);
  }
  return processor.ProcessResponse(*json);
}

}  // namespace ml::output
