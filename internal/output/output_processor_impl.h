// The output processor's implementation, visible to its tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/jsonx/dom.h"
#include "internal/jsonx/value.h"
#include "internal/output/formatter.h"
#include "internal/output/jq_query.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"

namespace ml::output {

class outputProcessorImpl : public OutputProcessor {
 public:
  // With a stream, a whole answer in written form is written to it as it is
  // rendered, and the text returned is empty.
  outputProcessorImpl(std::shared_ptr<Formatter> formatter, std::vector<std::string> fields,
                      std::shared_ptr<ResultStream> stream = nullptr)
      : formatter_(std::move(formatter)), fields_(std::move(fields)), stream_(std::move(stream)) {}

  Result<std::string> ProcessResponse(std::string_view response_json) override;
  Result<std::string> ProcessOwnedResponse(std::string response_json) override;

 private:
  // The answer is either generic values or, when its keys are ordered as the
  // model writer leaves them, the parsed DOM itself, which renders the same.
  Result<std::string> ProcessParsed(jsonx::DomElement root, size_t size_hint);
  // Every field's value taken from the written text where all of them are
  // plain paths that give results; false leaves the fields to the document.
  bool SelectPlainFieldsOnText(const std::string& response_json, std::vector<jsonx::Value>& selected) const;
  template <class Response>
  Result<std::string> Process(const Response& response, size_t size_hint);
  bool ShouldReturnWholeResponse() const;
  Result<std::string> FormatDirect(const jsonx::Value& value, size_t size_hint);
  Result<std::string> FormatDirect(jsonx::DomElement value, size_t size_hint);
  template <class Response>
  Result<std::string> ProcessSingleField(const Response& response, size_t size_hint);
  template <class Response>
  Result<std::string> ProcessMultipleFields(const Response& response, size_t size_hint);
  template <class Response>
  std::vector<jsonx::Value> ExtractMultipleFields(const Response& response);
  template <class Response>
  Result<jsonx::Value> SelectField(const Response& response, const std::string& field, std::optional<JqInput>& jq);
  std::string FormatMultipleResults(const std::vector<jsonx::Value>& results);

  std::shared_ptr<Formatter> formatter_;
  std::vector<std::string> fields_;
  std::shared_ptr<ResultStream> stream_;
};

// Reads the written answer back as generic JSON values.
Result<jsonx::Value> NormalizeResponse(std::string_view response_json);
// Parses the written answer; the element is valid until the next parse on
// this thread.
Status NormalizeResponseDom(std::string_view response_json, jsonx::DomElement& root);

}  // namespace ml::output
