#include "internal/output/output_processor.h"

#include <optional>
#include <type_traits>
#include <utility>

#include "internal/jsonx/from_dom.h"
#include "internal/output/output_processor_impl.h"
#include "internal/output/plain_path.h"

namespace ml::output {

namespace {

// Indented output of nested answers runs to about twice the compact text;
// capacity that is never written costs address space only.
size_t RenderedSizeHint(size_t text_size) { return text_size * 5 / 2 + 4096; }

Error NormalizeError(const Error& parsed) {
  Error step = fmtx::Wrapf("failed to unmarshal JSON back to interface{}: %w", parsed);
  return fmtx::Wrapf("failed to normalize response: %w", step);
}

}  // namespace

Result<std::shared_ptr<OutputProcessor>> NewOutputProcessor(enums::FormatterType format,
                                                            std::vector<std::string> fields,
                                                            std::shared_ptr<ResultStream> stream) {
  Result<std::shared_ptr<Formatter>> formatter = NewFormatterFactory()->CreateFormatter(format);
  if (!formatter.ok()) {
    return fmtx::Wrapf("failed to create formatter: %w", formatter.error());
  }
  return std::shared_ptr<OutputProcessor>(
      std::make_shared<outputProcessorImpl>(std::move(formatter).value(), std::move(fields), std::move(stream)));
}

Status NormalizeResponseDom(std::string_view response_json, jsonx::DomElement& root) {
  Status parsed = jsonx::ParseDom(response_json, root);
  if (!parsed.ok()) return NormalizeError(parsed.error());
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
  return ProcessParsed(root, RenderedSizeHint(response_json.size()));
}

Result<std::string> outputProcessorImpl::ProcessOwnedResponse(std::string response_json) {
  if (ShouldReturnWholeResponse()) {
    // The whole answer is the written text indented (JSON) or listed (Table),
    // when the formatter can vouch for the same bytes as rendering the parsed
    // text; with a stream it goes out as it is made.
    if (stream_ != nullptr) {
      const jsonx::PieceWriter write = [this](std::string_view piece) { stream_->Write(piece); };
      if (formatter_->WriteDirectWritten(response_json, write)) return std::string();
    }
    std::string out;
    out.reserve(RenderedSizeHint(response_json.size()));
    if (formatter_->AppendDirectWritten(response_json, out)) return out;
  } else {
    // Plain paths are followed on the text itself; the document is parsed
    // only when one of them cannot be, or needs the document's verdict.
    std::vector<jsonx::Value> selected;
    if (SelectPlainFieldsOnText(response_json, selected)) {
      if (selected.size() == 1) return FormatDirect(selected.front(), 0);
      return FormatMultipleResults(selected);
    }
  }
  jsonx::DomElement root;
  Status parsed = jsonx::ParseDomInPlace(response_json, root);
  if (!parsed.ok()) return NormalizeError(parsed.error());
  const size_t size_hint = RenderedSizeHint(response_json.size());
  // The document holds its own copy of every string.
  std::string().swap(response_json);
  return ProcessParsed(root, size_hint);
}

bool outputProcessorImpl::SelectPlainFieldsOnText(const std::string& response_json,
                                                  std::vector<jsonx::Value>& selected) const {
  for (const std::string& field : fields_) {
    std::vector<jsonx::Value> results;
    if (!EvaluatePlainPathOnText(response_json, response_json.capacity(), NormalizeQuery(field), results) ||
        results.empty()) {
      return false;
    }
    if (results.size() == 1) {
      selected.push_back(std::move(results.front()));
    } else {
      selected.push_back(jsonx::Value::MakeArray(std::move(results)));
    }
  }
  return true;
}

Result<std::string> outputProcessorImpl::ProcessParsed(jsonx::DomElement root, size_t size_hint) {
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
  std::optional<JqInput> jq;
  Result<jsonx::Value> selected = SelectField(response, fields_.front(), jq);
  if (!selected.ok()) return FormatDirect(response, size_hint);
  return FormatDirect(*selected, 0);
}

template <class Response>
Result<std::string> outputProcessorImpl::ProcessMultipleFields(const Response& response, size_t size_hint) {
  std::vector<jsonx::Value> results = ExtractMultipleFields(response);
  if (results.empty()) return FormatDirect(response, size_hint);
  if (results.size() == 1) return FormatDirect(results.front(), 0);
  return FormatMultipleResults(results);
}

template <class Response>
std::vector<jsonx::Value> outputProcessorImpl::ExtractMultipleFields(const Response& response) {
  std::vector<jsonx::Value> results;
  std::optional<JqInput> jq;  // converted once, for the first field that needs jq
  for (const std::string& field : fields_) {
    Result<jsonx::Value> selected = SelectField(response, field, jq);
    if (selected.ok()) results.push_back(std::move(selected).value());
  }
  return results;
}

// Plain paths are followed on the parsed answer itself; anything else goes to
// jq, with the answer converted for it on first use.
template <class Response>
Result<jsonx::Value> outputProcessorImpl::SelectField(const Response& response, const std::string& field,
                                                      std::optional<JqInput>& jq) {
  if constexpr (std::is_same_v<Response, jsonx::DomElement>) {
    PlainPathResult plain = EvaluatePlainPath(response, NormalizeQuery(field));
    switch (plain.outcome) {
      case PlainPathResult::Outcome::kResults: {
        if (plain.results.empty())
          return Error::New(fmtx::Sprintf("no results from jq query %q", NormalizeQuery(field)));
        if (plain.results.size() == 1) return jsonx::FromDom(plain.results.front());
        std::vector<jsonx::Value> values;
        values.reserve(plain.results.size());
        for (jsonx::DomElement e : plain.results) values.push_back(jsonx::FromDom(e));
        return jsonx::Value::MakeArray(std::move(values));
      }
      case PlainPathResult::Outcome::kFailed:
        return Error::New(fmtx::Sprintf("jq query %q failed", NormalizeQuery(field)));
      case PlainPathResult::Outcome::kUnsupported:
        break;
    }
  }
  if (!jq) jq.emplace(response);
  return ApplyQuery(*jq, field);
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
