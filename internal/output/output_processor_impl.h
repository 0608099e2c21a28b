// The output processor's implementation, visible to its tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/output/formatter.h"
#include "internal/output/jq_query.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"

namespace ml::output {

class outputProcessorImpl : public OutputProcessor {
 public:
  // With a stream, a whole answer the processor takes over is written to it
  // as it is rendered, and the text returned is empty.
  outputProcessorImpl(std::shared_ptr<Formatter> formatter, std::vector<std::string> fields,
                      std::shared_ptr<ResultStream> stream = nullptr)
      : formatter_(std::move(formatter)), fields_(std::move(fields)), stream_(std::move(stream)) {}

  Result<std::string> ProcessResponse(std::string_view response_json) override;
  Result<std::string> ProcessOwnedResponse(std::string response_json) override;
  Result<std::string> ProcessWrittenResponse(std::string written) override;

 private:
  class Answer;

  Result<std::string> Process(Answer& answer);
  bool ShouldReturnWholeResponse() const;
  // Every field's result where all of them are plain paths that give results
  // on the answer as it came; false leaves the fields to SelectField.
  bool SelectPlainFields(const Answer& answer, std::vector<std::string>& selected) const;
  Result<std::string> SelectField(std::string_view written, const std::string& field, std::optional<JqInput>& jq);
  Result<std::string> FormatDirect(std::string_view written, size_t size_hint);
  Result<std::string> FormatWhole(Answer& answer);
  std::string FormatMultipleResults(const std::vector<std::string>& results);

  std::shared_ptr<Formatter> formatter_;
  std::vector<std::string> fields_;
  std::shared_ptr<ResultStream> stream_;
};

}  // namespace ml::output
