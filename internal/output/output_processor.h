// Turns the service's answer into the text the command prints: the answer's
// written text (jsonx/written_scanner.h) is narrowed to the requested output
// fields, by plain paths or with jq, and rendered as JSON or as a Table.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/fmtx/sprintf.h"
#include "internal/memory/release.h"

namespace ml::output {

class OutputProcessor {
 public:
  virtual ~OutputProcessor() = default;
  // `response_json` is the answer as JSON text: as its model's writer writes
  // it, or any other, which is written again from its parsed form first.
  virtual Result<std::string> ProcessResponse(std::string_view response_json) = 0;
  // The same for text the processor may take over and free once it has read
  // it, before the output is built. A processor with a result stream writes
  // the whole answer to it as it renders it, and returns an empty text.
  virtual Result<std::string> ProcessOwnedResponse(std::string response_json) { return ProcessResponse(response_json); }
  // The same for text the program's own writers made, such as an answer read
  // straight into its written form: written text (jsonx/written_scanner.h)
  // by construction, taken as such without a check of its own.
  virtual Result<std::string> ProcessWrittenResponse(std::string written) {
    return ProcessOwnedResponse(std::move(written));
  }
  // The same for written text of only the fields of the answer that
  // FieldsRead names for this processor's fields; `whole` gives the written
  // text of the whole answer, asked for when the fields cannot be taken from
  // the part: when one of them fails, and the whole answer is shown instead.
  virtual Result<std::string> ProcessWrittenPart(std::string part,
                                                 const std::function<std::optional<std::string>()>& whole);
};

// A written answer's text, or the text of its fields that the output reads
// and the writer of the whole answer.
struct WrittenAnswer {
  std::optional<std::string> text{};
  // Set when `text` holds only the fields the output reads.
  std::function<std::optional<std::string>()> whole{};
};

// The keys along which the output fields read an answer, when each of them
// is a plain path (plain_path.h) that reads only a part of it; nothing when
// the output needs the whole answer.
std::optional<std::vector<std::vector<std::string>>> FieldsRead(const std::vector<std::string>& fields);

class ResultStream;

// Fails with "failed to create formatter: unsupported format" for a format
// other than JSON or Table. With a result stream, whole answers that the
// processor takes over are written to it as they are rendered (see
// ProcessOwnedResponse), and the text returned for them is empty.
Result<std::shared_ptr<OutputProcessor>> NewOutputProcessor(enums::FormatterType format,
                                                            std::vector<std::string> fields,
                                                            std::shared_ptr<ResultStream> stream = nullptr);

// The error of a model that could not be written.
inline Error MarshalResponseError(const Error& cause) {
  Error step = fmtx::Wrapf("failed to marshal response to JSON: %w", cause);
  return fmtx::Wrapf("failed to normalize response: %w", step);
}

// Writes a typed answer with its model's MarshalJSON (found by argument-dependent
// lookup) and processes it.
template <class T>
Result<std::string> ProcessModel(OutputProcessor& processor, const T& response) {
  Result<std::string> json = MarshalJSON(response);
  if (!json.ok()) return MarshalResponseError(json.error());
  return processor.ProcessResponse(*json);
}

// The same for an answer the caller no longer needs: the model, which can take
// several times the memory of its text, is let go as soon as it is written,
// and the text as soon as it is read. `text_size_hint` (the size of the answer
// as received) lets the text be written without growing its buffer. An absent
// answer is processed as the JSON null it stands for.
template <class T>
Result<std::string> ProcessModel(OutputProcessor& processor, std::optional<T>&& response, size_t text_size_hint = 0) {
  if (!response.has_value()) return processor.ProcessResponse("null");
  std::string json;
  // Untouched capacity costs address space only; the spare bytes after the
  // text also let the reader parse it in place.
  json.reserve(text_size_hint + text_size_hint / 2 + 4096);
  Status written = WriteJson(*response, json);
  response.reset();
  memory::ReleaseFreed();
  if (!written.ok()) return MarshalResponseError(written.error());
  return processor.ProcessOwnedResponse(std::move(json));
}

// An answer that came in its written form (the text its model's writer gives,
// of the whole answer or of the fields read) is processed as that text;
// otherwise its model is, as ProcessModel does.
template <class T>
Result<std::string> ProcessAnswer(OutputProcessor& processor, std::optional<T>&& response, WrittenAnswer&& written,
                                  size_t text_size_hint) {
  if (written.text.has_value() && written.whole) {
    return processor.ProcessWrittenPart(std::move(*written.text), written.whole);
  }
  if (written.text.has_value()) return processor.ProcessWrittenResponse(std::move(*written.text));
  return ProcessModel(processor, std::move(response), text_size_hint);
}

}  // namespace ml::output
