#include "internal/output/output_processor.h"

#include <utility>

#include "internal/output/output_processor_impl.h"

namespace ml::output {

Result<std::shared_ptr<OutputProcessor>> NewOutputProcessor(enums::FormatterType format,
                                                            std::vector<std::string> fields) {
  Result<std::shared_ptr<Formatter>> formatter = NewFormatterFactory()->CreateFormatter(format);
  if (!formatter.ok()) {
    return Error::Wrap(fmtx::Sprintf("failed to create formatter: %s", formatter.error().Message()),
                       formatter.error());
  }
  return std::shared_ptr<OutputProcessor>(
      std::make_shared<outputProcessorImpl>(std::move(formatter).value(), std::move(fields)));
}

Result<jsonx::Value> NormalizeResponse(std::string_view response_json) {
  Result<jsonx::Value> parsed = jsonx::Parse(response_json);
  if (!parsed.ok()) {
    Error step = Error::Wrap(
        fmtx::Sprintf("failed to unmarshal JSON back to interface{}: %s", parsed.error().Message()), parsed.error());
    return Error::Wrap(fmtx::Sprintf("failed to normalize response: %s", step.Message()), step);
  }
  return parsed;
}

Result<std::string> outputProcessorImpl::ProcessResponse(std::string_view response_json) {
  ML_ASSIGN_OR_RETURN(jsonx::Value response, NormalizeResponse(response_json));
  // The rendered text is usually about as long as the answer itself.
  const size_t size_hint = response_json.size();
  if (ShouldReturnWholeResponse()) return FormatDirect(response, size_hint);
  if (fields_.size() == 1) return ProcessSingleField(response, size_hint);
  return ProcessMultipleFields(response, size_hint);
}

bool outputProcessorImpl::ShouldReturnWholeResponse() const {
  return fields_.empty() || (fields_.size() == 1 && fields_.front() == ".");
}

Result<std::string> outputProcessorImpl::FormatDirect(const jsonx::Value& value, size_t size_hint) {
  std::string out;
  out.reserve(size_hint);
  ML_TRY(formatter_->AppendDirect(value, out));
  return out;
}

// A field that cannot be used never fails the command: the whole answer is
// shown instead, so the user still sees what came back.
Result<std::string> outputProcessorImpl::ProcessSingleField(const jsonx::Value& response, size_t size_hint) {
  Result<jsonx::Value> selected = ApplyQuery(JqInput(response), fields_.front());
  if (!selected.ok()) return FormatDirect(response, size_hint);
  return FormatDirect(*selected, 0);
}

Result<std::string> outputProcessorImpl::ProcessMultipleFields(const jsonx::Value& response, size_t size_hint) {
  std::vector<jsonx::Value> results = ExtractMultipleFields(JqInput(response));
  if (results.empty()) return FormatDirect(response, size_hint);
  if (results.size() == 1) return FormatDirect(results.front(), 0);
  return FormatMultipleResults(results);
}

std::vector<jsonx::Value> outputProcessorImpl::ExtractMultipleFields(const JqInput& input) {
  std::vector<jsonx::Value> results;
  for (const std::string& field : fields_) {
    Result<jsonx::Value> selected = ApplyQuery(input, field);
    if (selected.ok()) results.push_back(std::move(selected).value());
  }
  return results;
}

std::string outputProcessorImpl::FormatMultipleResults(const std::vector<jsonx::Value>& results) {
  std::string out;
  bool first = true;
  for (const jsonx::Value& result : results) {
    const size_t start = out.size();
    if (!first) out += '\n';
    if (!formatter_->AppendCompact(result, out).ok()) {
      out.resize(start);
      continue;
    }
    first = false;
  }
  return out;
}

}  // namespace ml::output
