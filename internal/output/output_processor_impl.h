// The output processor's implementation, visible to its tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/jsonx/value.h"
#include "internal/output/formatter.h"
#include "internal/output/jq_query.h"
#include "internal/output/output_processor.h"

namespace ml::output {

class outputProcessorImpl : public OutputProcessor {
 public:
  outputProcessorImpl(std::shared_ptr<Formatter> formatter, std::vector<std::string> fields)
      : formatter_(std::move(formatter)), fields_(std::move(fields)) {}

  Result<std::string> ProcessResponse(std::string_view response_json) override;

 private:
  bool ShouldReturnWholeResponse() const;
  Result<std::string> FormatDirect(const jsonx::Value& value, size_t size_hint);
  Result<std::string> ProcessSingleField(const jsonx::Value& response, size_t size_hint);
  Result<std::string> ProcessMultipleFields(const jsonx::Value& response, size_t size_hint);
  std::vector<jsonx::Value> ExtractMultipleFields(const JqInput& input);
  std::string FormatMultipleResults(const std::vector<jsonx::Value>& results);

  std::shared_ptr<Formatter> formatter_;
  std::vector<std::string> fields_;
};

// Reads the written answer back as generic JSON values.
Result<jsonx::Value> NormalizeResponse(std::string_view response_json);

}  // namespace ml::output
