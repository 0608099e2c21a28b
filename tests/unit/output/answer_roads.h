// The roads an answer takes from its body to the output, for tests that hold
// them to one text: decoded into its model and written again, or (when the
// command only prints it) read straight into its written form, of the whole
// answer or of the fields the output reads; the output returned whole or
// written out in pieces as it is rendered.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/decode.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"

namespace ml::output::roads {

constexpr int kJSON = enums::FormatterType::kJSON;
constexpr int kTable = enums::FormatterType::kTable;

class CollectingStream : public ResultStream {
 public:
  void Write(std::string_view piece) override { text += piece; }
  std::string text;
};

// How an answer is decoded: into its model, or (when the command only prints
// it) straight into its written form, of the whole answer or of the fields
// the output reads.
enum class Decoded { kModel, kWritten, kFieldsRead };

// An exchange that brought `answer` as a JSON body, kept with spare bytes
// after it, as the transport keeps bodies.
inline apiclient::RawResult RawAnswer(const std::string& answer) {
  apiclient::RawResult raw;
  raw.response.emplace();
  raw.response->headers = {{"Content-Type", "application/json"}};
  raw.response->body.reserve(answer.size() + jsonx::kParsePadding);
  raw.response->body = answer;
  return raw;
}

// The output of an answer that came as the body `answer`, on one of the roads
// an answer takes, the output returned whole or written out in pieces as it
// is rendered.
template <class Model>
std::string ProcessAnswerBy(int format, std::vector<std::string> fields, const std::string& answer, Decoded decoded_as,
                            bool streamed, bool& rewritten) {
  std::optional<std::vector<std::vector<std::string>>> read = FieldsRead(fields);
  auto kept = decoded_as == Decoded::kFieldsRead ? apiclient::jsonrewrite::KeptFields::FromPaths(read) : nullptr;
  apiclient::ApiResult<Model> decoded =
      apiclient::DecodeRaw<Model>(RawAnswer(answer), {decoded_as != Decoded::kModel, kept.get()});
  if (decoded.error) return "error: " + decoded.error.Message();
  rewritten = decoded.written.has_value();
  auto stream = std::make_shared<CollectingStream>();
  Result<std::shared_ptr<OutputProcessor>> processor =
      NewOutputProcessor(format, std::move(fields), streamed ? stream : nullptr);
  if (!processor.ok()) return "error: " + processor.error().Message();
  Result<std::string> text =
      output::ProcessAnswer(**processor, std::move(decoded.model),
                            WrittenAnswer{std::move(decoded.written), std::move(decoded.written_whole)}, answer.size());
  if (!text.ok()) return "error: " + text.error().Message();
  return stream->text + *text;
}

// The text every road prints for the answer, or what tells them apart.
// `vouched`: the rewriter must read the answer itself; a form it declined
// would leave the written-form roads compared with the model's.
template <class Model>
std::string Printed(int format, std::vector<std::string> fields, const std::string& answer, bool vouched = true) {
  bool rewritten = false;
  const std::string by_model = ProcessAnswerBy<Model>(format, fields, answer, Decoded::kModel, false, rewritten);
  std::string differences;
  if (std::string text = ProcessAnswerBy<Model>(format, fields, answer, Decoded::kModel, true, rewritten);
      text != by_model) {
    differences += "\nmodel, streamed: " + text;
  }
  for (Decoded decoded_as : {Decoded::kWritten, Decoded::kFieldsRead}) {
    const std::string road = decoded_as == Decoded::kWritten ? "written form, " : "fields read, ";
    for (bool streamed : {false, true}) {
      rewritten = false;
      if (std::string text = ProcessAnswerBy<Model>(format, fields, answer, decoded_as, streamed, rewritten);
          text != by_model) {
        differences += "\n" + road + (streamed ? "streamed: " : "whole: ") + text;
      }
      if (vouched && !rewritten && by_model.rfind("error: ", 0) != 0) {
        differences += "\n" + road + "the rewriter declined the answer";
      }
    }
  }
  return differences.empty() ? by_model : "roads differ from the model's " + by_model + differences;
}

}  // namespace ml::output::roads
