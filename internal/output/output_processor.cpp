#include "internal/output/output_processor.h"

#include <optional>
#include <utility>

#include "internal/jsonx/dom_canonical.h"
#include "internal/jsonx/from_dom.h"
#include "internal/output/formatter.h"
#include "internal/output/jq_query.h"
#include "internal/output/plain_path.h"
#include "internal/output/result_stream.h"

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

// The processor of the output rules: the only implementation.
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
  Result<std::string> ProcessWrittenPart(std::string part,
                                         const std::function<std::optional<std::string>()>& whole) override;

 private:
  class Answer;

  Result<std::string> Process(Answer& answer);
  bool ShouldReturnWholeResponse() const;
  // Every field's result where all of them are plain paths that give results
  // on the answer as it came; false leaves the fields to SelectField.
  bool SelectPlainFields(const Answer& answer, std::vector<std::string>& selected) const;
  Result<std::string> FormatSelected(const std::vector<std::string>& selected);
  Result<std::string> SelectField(std::string_view written, const std::string& field, std::optional<JqInput>& jq);
  Result<std::string> FormatDirect(std::string_view written, size_t size_hint);
  Result<std::string> FormatWhole(Answer& answer);
  std::string FormatMultipleResults(const std::vector<std::string>& results);

  std::shared_ptr<Formatter> formatter_;
  std::vector<std::string> fields_;
  std::shared_ptr<ResultStream> stream_;
};

// The answer as the formatters read it: its own text when that is written
// text (jsonx/written_scanner.h), as every answer the program's writers
// produce is; otherwise the text written again from its parsed form, which
// sorts its keys and merges repeated ones as the generic values do.
class outputProcessorImpl::Answer {
 public:
  // `owned`: the text's own string, which may be freed once it is no longer read.
  Answer(std::string_view text, std::string* owned, jsonx::TextOrigin origin = jsonx::TextOrigin::kAnywhere)
      : text_(text), owned_(owned), size_(text.size()), origin_(origin) {}

  std::string_view text() const { return text_; }
  jsonx::TextOrigin origin() const { return origin_; }
  bool owned() const { return owned_ != nullptr; }
  size_t size() const { return size_; }
  // Valid once Check succeeded.
  std::string_view written() const { return written_; }

  Status Check() {
    if (checked_) return Status::Ok();
    checked_ = true;
    if (origin_ == jsonx::TextOrigin::kWriters || jsonx::IsWritten(text_, jsonx::WrittenForm::kAnswer)) {
      written_ = text_;
      return Status::Ok();
    }
    jsonx::DomElement root;
    Status parsed = owned_ != nullptr ? jsonx::ParseDomInPlace(*owned_, root) : jsonx::ParseDom(text_, root);
    if (!parsed.ok()) return NormalizeError(parsed.error());
    if (owned_ != nullptr) {
      // The document holds its own copy of every string.
      std::string().swap(*owned_);
      text_ = {};
    }
    rewritten_.reserve(size_ + size_ / 4);
    // Integers keep their digits here; the formatters read every number as
    // the double the generic values would hold.
    Status written = jsonx::WriteDomCanonical(root, rewritten_);
    if (!written.ok()) return NormalizeError(written.error());
    written_ = rewritten_;
    return Status::Ok();
  }

 private:
  std::string_view text_;
  std::string* owned_;
  size_t size_;
  jsonx::TextOrigin origin_;
  bool checked_ = false;
  std::string rewritten_;
  std::string_view written_;
};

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

Result<std::string> outputProcessorImpl::ProcessResponse(std::string_view response_json) {
  Answer answer(response_json, nullptr);
  return Process(answer);
}

Result<std::string> outputProcessorImpl::ProcessOwnedResponse(std::string response_json) {
  Answer answer(response_json, &response_json);
  return Process(answer);
}

Result<std::string> outputProcessorImpl::ProcessWrittenResponse(std::string written) {
  Answer answer(written, &written, jsonx::TextOrigin::kWriters);
  return Process(answer);
}

Result<std::string> OutputProcessor::ProcessWrittenPart(std::string part,
                                                        const std::function<std::optional<std::string>()>& whole) {
  std::string().swap(part);
  std::optional<std::string> written = whole();
  if (!written) return NormalizeError(Error::New("the answer could not be written whole"));
  return ProcessWrittenResponse(std::move(*written));
}

Result<std::string> outputProcessorImpl::ProcessWrittenPart(std::string part,
                                                            const std::function<std::optional<std::string>()>& whole) {
  if (!ShouldReturnWholeResponse()) {
    Answer answer(part, &part, jsonx::TextOrigin::kWriters);
    std::vector<std::string> selected;
    if (SelectPlainFields(answer, selected)) return FormatSelected(selected);
  }
  return OutputProcessor::ProcessWrittenPart(std::move(part), whole);
}

std::optional<std::vector<std::vector<std::string>>> FieldsRead(const std::vector<std::string>& fields) {
  if (fields.empty()) return std::nullopt;
  std::vector<std::vector<std::string>> paths;
  for (const std::string& field : fields) {
    std::optional<std::vector<std::string>> keys = PlainPathKeys(NormalizeQuery(field));
    // A path of no keys reads the whole answer.
    if (!keys || keys->empty()) return std::nullopt;
    paths.push_back(std::move(*keys));
  }
  return paths;
}

Result<std::string> outputProcessorImpl::Process(Answer& answer) {
  if (ShouldReturnWholeResponse()) {
    ML_TRY(answer.Check());
    return FormatWhole(answer);
  }
  // Plain paths are followed on the text as it came; it is checked on its
  // own only when one of them cannot be, or needs the text's verdict.
  std::vector<std::string> selected;
  if (SelectPlainFields(answer, selected)) return FormatSelected(selected);
  ML_TRY(answer.Check());
  std::optional<JqInput> jq;  // read once, for the first field that needs jq
  std::vector<std::string> results;
  for (const std::string& field : fields_) {
    Result<std::string> result = SelectField(answer.written(), field, jq);
    if (result.ok()) {
      results.push_back(std::move(result).value());
    } else if (fields_.size() == 1) {
      // A field that cannot be used never fails the command: the whole
      // answer is shown instead, so the user still sees what came back.
      return FormatWhole(answer);
    }
  }
  if (results.empty()) return FormatWhole(answer);
  if (results.size() == 1) return FormatDirect(results.front(), 0);
  return FormatMultipleResults(results);
}

bool outputProcessorImpl::ShouldReturnWholeResponse() const {
  return fields_.empty() || (fields_.size() == 1 && fields_.front() == ".");
}

bool outputProcessorImpl::SelectPlainFields(const Answer& answer, std::vector<std::string>& selected) const {
  for (const std::string& field : fields_) {
    PlainPathResult plain = EvaluatePlainPath(answer.text(), NormalizeQuery(field), answer.origin());
    if (plain.outcome != PlainPathResult::Outcome::kResults || plain.results.empty()) return false;
    selected.push_back(GatheredResults(plain.results));
  }
  return true;
}

Result<std::string> outputProcessorImpl::FormatSelected(const std::vector<std::string>& selected) {
  if (selected.size() == 1) return FormatDirect(selected.front(), 0);
  return FormatMultipleResults(selected);
}

// Plain paths are followed on the written text itself; anything else goes to
// jq, with the answer read for it on first use.
Result<std::string> outputProcessorImpl::SelectField(std::string_view written, const std::string& field,
                                                     std::optional<JqInput>& jq) {
  const std::string query = NormalizeQuery(field);
  PlainPathResult plain = EvaluatePlainPath(written, query, jsonx::TextOrigin::kWriters);
  switch (plain.outcome) {
    case PlainPathResult::Outcome::kResults:
      if (plain.results.empty()) return Error::New(fmtx::Sprintf("no results from jq query %q", query));
      return GatheredResults(plain.results);
    case PlainPathResult::Outcome::kFailed:
      return Error::New(fmtx::Sprintf("jq query %q failed", query));
    case PlainPathResult::Outcome::kUnsupported:
    case PlainPathResult::Outcome::kUnreadable:
      break;
  }
  if (!jq) jq.emplace(written);
  return ApplyQuery(*jq, field);
}

Result<std::string> outputProcessorImpl::FormatDirect(std::string_view written, size_t size_hint) {
  std::string out;
  out.reserve(size_hint);
  ML_TRY(formatter_->FormatDirect(written, [&out](std::string_view piece) { out += piece; }));
  return out;
}

// The whole answer; one the processor took over goes out to the stream as it
// is made, when the fields ask for the whole answer.
Result<std::string> outputProcessorImpl::FormatWhole(Answer& answer) {
  if (stream_ != nullptr && answer.owned() && ShouldReturnWholeResponse()) {
    ML_TRY(formatter_->FormatDirect(answer.written(), [this](std::string_view piece) { stream_->Write(piece); }));
    return std::string();
  }
  return FormatDirect(answer.written(), RenderedSizeHint(answer.size()));
}

std::string outputProcessorImpl::FormatMultipleResults(const std::vector<std::string>& results) {
  std::string out;
  bool first = true;
  for (const std::string& result : results) {
    const size_t start = out.size();
    if (!first) out += '\n';
    if (!formatter_->FormatCompact(result, out).ok()) {
      out.resize(start);
      continue;
    }
    first = false;
  }
  return out;
}

}  // namespace ml::output
