// The output processor with arbitrary --output-fields over arbitrary JSON.
// Input: a selector byte (format), the fields separated by tabs, a line feed,
// then the answer text. The answer's written text, which the processor may
// take over, must print exactly as the answer does, also when it is written
// out in pieces; plain paths must agree with jq.
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "internal/enums/formatter_type.h"
#include "internal/jsonx/written_json.h"
#include "internal/jsonx/written_scanner.h"
#include "internal/output/jq_query.h"
#include "internal/output/output_processor.h"
#include "internal/output/plain_path.h"
#include "internal/output/result_stream.h"
#include "tests/oracle/rendering.h"

namespace {

// jq is a full language: a query can loop or allocate without bound on its
// own (`repeat(.)`, `[range(1e12)]`, `def f: f; f`, `.[1e9] = 1`, `"a" * 1e9`,
// a backtracking regular expression). That is the query the user asked for,
// not a fault of the processor, so those forms are left out. jq 1.6 also
// aborts inside `implode` and `@base64d` on some inputs (its own faults).
bool MayNotTerminate(std::string_view fields) {
  static constexpr std::string_view kUnbounded[] = {
      "def",     "range",   "repeat", "while", "until",    "recurse",  "limit",  "..",
      "input",   "foreach", "reduce", "label", "walk",     "paths",    "stream", "combinations",
      "=",       "*",       "pow",    "exp",   "implode",  "@base64d", "test",   "match",
      "capture", "scan",    "split",  "sub",   "$__loc__", "getpath",  "env"};
  for (std::string_view word : kUnbounded) {
    if (fields.find(word) != std::string_view::npos) return true;
  }
  return false;
}

// Written text as the output prints it compactly.
std::string Compact(std::string_view written) {
  std::string out;
  (void)ml::jsonx::WriteWrittenJson(written, ml::jsonx::WrittenForm::kAnyResult, ml::jsonx::kCompactJson,
                                    ml::jsonx::WrittenNumbers::kThroughDouble, out);
  return out;
}

// Plain paths are followed without jq; wherever that answers, jq must agree.
void CheckPlainPaths(std::string_view written, const std::vector<std::string>& fields) {
  using namespace ml;
  using Outcome = output::PlainPathResult::Outcome;
  for (const std::string& field : fields) {
    output::PlainPathResult plain = output::EvaluatePlainPath(written, output::NormalizeQuery(field));
    if (plain.outcome == Outcome::kUnreadable) __builtin_trap();
    // Walked as the writers' text, only passed over off the path, it gives the same.
    output::PlainPathResult walked =
        output::EvaluatePlainPath(written, output::NormalizeQuery(field), jsonx::TextOrigin::kWriters);
    if (walked.outcome != plain.outcome || walked.results != plain.results) __builtin_trap();
    if (plain.outcome == Outcome::kUnsupported) continue;
    output::JqInput input(written);
    Result<std::string> jq = output::ApplyQuery(input, field);
    if (plain.outcome == Outcome::kFailed || plain.results.empty()) {
      if (jq.ok()) __builtin_trap();
      continue;
    }
    if (!jq.ok()) __builtin_trap();
    const std::string gathered = output::GatheredResults(plain.results);
    if (Compact(gathered) != Compact(*jq)) __builtin_trap();
  }
}

class collectingStream : public ml::output::ResultStream {
 public:
  void Write(std::string_view piece) override { text += piece; }
  std::string text;
};

// The answer as it came and its written text print the same, whether the
// processor takes the text over or not, streams it or not, checks it or takes
// it as the writers' text.
void CheckWrittenForm(std::string_view answer, const std::string& written, ml::enums::FormatterType format,
                      const std::vector<std::string>& fields) {
  using namespace ml;
  Result<std::shared_ptr<output::OutputProcessor>> reference = output::NewOutputProcessor(format, fields);
  auto stream = std::make_shared<collectingStream>();
  Result<std::shared_ptr<output::OutputProcessor>> streaming = output::NewOutputProcessor(format, fields, stream);
  if (!reference.ok() || !streaming.ok()) return;
  Result<std::string> expected = (*reference)->ProcessResponse(answer);
  Result<std::string> from_written = (*reference)->ProcessResponse(written);
  Result<std::string> taken = (*reference)->ProcessOwnedResponse(std::string(answer));
  Result<std::string> streamed = (*streaming)->ProcessOwnedResponse(written);
  const std::string streamed_text = stream->text;
  stream->text.clear();
  Result<std::string> vouched = (*streaming)->ProcessWrittenResponse(written);
  if (expected.ok() != from_written.ok() || expected.ok() != taken.ok() || expected.ok() != streamed.ok() ||
      expected.ok() != vouched.ok()) {
    __builtin_trap();
  }
  if (!expected.ok()) return;
  if (*from_written != *expected || *taken != *expected || streamed_text + *streamed != *expected ||
      stream->text + *vouched != *expected) {
    __builtin_trap();
  }
  if (!streamed_text.empty() && !streamed->empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ml;
  auto [selector, text] = fuzz::SplitSelector(data, size);
  size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return 0;
  std::string_view field_text = text.substr(0, newline);
  if (field_text.size() > 256 || MayNotTerminate(field_text)) return 0;
  std::string_view answer = text.substr(newline + 1);

  std::vector<std::string> fields;
  size_t start = 0;
  while (start <= field_text.size() && !field_text.empty()) {
    size_t tab = field_text.find('\t', start);
    if (tab == std::string_view::npos) tab = field_text.size();
    fields.emplace_back(field_text.substr(start, tab - start));
    start = tab + 1;
  }
  auto format = selector % 2 == 0 ? enums::FormatterType(enums::FormatterType::kJSON)
                                  : enums::FormatterType(enums::FormatterType::kTable);
  Result<std::shared_ptr<output::OutputProcessor>> processor = output::NewOutputProcessor(format, fields);
  if (!processor.ok()) return 0;
  (void)(*processor)->ProcessResponse(answer);
  std::string written;
  if (!oracle::WrittenOfText(answer, written) || !jsonx::IsWritten(written, jsonx::WrittenForm::kAnswer)) return 0;
  CheckPlainPaths(written, fields);
  CheckWrittenForm(answer, written, format, fields);
  return 0;
}
