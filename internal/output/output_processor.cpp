#include "internal/output/output_processor.h"

#include <utility>

#include "internal/jsonx/from_dom.h"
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

Status NormalizeResponseDom(std::string_view response_json, jsonx::DomElement& root) {
  Status parsed = jsonx::ParseDom(response_json, root);
  if (!parsed.ok()) {
    Error step = Error::Wrap(
        fmtx::Sprintf("failed to unmarshal JSON back to interface{}: %s", parsed.error().Message()), parsed.error());
    return Error::Wrap(fmtx::Sprintf("failed to normalize response: %s", step.Message()), step);
  }
  return Status::Ok();
}

Result<jsonx::Value> NormalizeResponse(std::string_view response_json) {
  jsonx::DomElement root;
  ML_TRY(NormalizeResponseDom(response_json, root));
  return jsonx::FromDom(root);
}

Result<std::string> outputProcessorImpl::ProcessResponse(std::string_view response_json) {
  jsonx::DomElement root;
  ML_TRY(NormalizeResponseDom(response_json, root));
  // The rendered text is usually about as long as the answer itself.
  const size_t size_hint = response_json.size();
  // Model answers always come with ordered keys; generic values are built only
  // for other JSON, whose keys they sort and de-duplicate.
  if (jsonx::HasOrderedKeys(root)) return Process(root, size_hint);
  return Process(jsonx::FromDom(root), size_hint);
}

template <class Response>
Result<std::string> outputProcessorImpl::Process(const Response& response, size_t size_hint) {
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

Result<std::string> outputProcessorImpl::FormatDirect(jsonx::DomElement value, size_t size_hint) {
  std::string out;
  out.reserve(size_hint);
  ML_TRY(formatter_->AppendDirectDom(value, out));
  return out;
}

// A field that cannot be used never fails the command: the whole answer is
// shown instead, so the user still sees what came back.
template <class Response>
Result<std::string> outputProcessorImpl::ProcessSingleField(const Response& response, size_t size_hint) {
  Result<jsonx::Value> selected = ApplyQuery(JqInput(response), fields_.front());
  if (!selected.ok()) return FormatDirect(response, size_hint);
  return FormatDirect(*selected, 0);
}

template <class Response>
Result<std::string> outputProcessorImpl::ProcessMultipleFields(const Response& response, size_t size_hint) {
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
