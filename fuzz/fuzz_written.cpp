// Printing written text must give exactly what the output rules give for the
// parsed text, JSON and Table alike, whether built whole or handed on in
// pieces, and the reader must take only text the writers could have written;
// passing over it must end where reading it ends.
// Input: any text. It is tried as it is, and as the written text the output
// makes of it.
#include <string>

#include "fuzz/fuzz_input.h"
#include "internal/jsonx/written_json.h"
#include "internal/jsonx/written_scanner.h"
#include "internal/output/table_formatter.h"
#include "tests/oracle/rendering.h"

namespace {

using namespace ml;

void Check(std::string_view text) {
  if (!jsonx::IsWritten(text, jsonx::WrittenForm::kAnswer)) return;
  // Passed over without being read, written text ends where reading it ends.
  jsonx::CheckingSink sink;
  jsonx::WrittenScanner<jsonx::CheckingSink> passing(text, jsonx::WrittenForm::kAnswer, sink);
  passing.PassValue();
  if (passing.Position() != text.size()) __builtin_trap();
  // Written text is the writers' text: writing its parsed form again gives it
  // back, but for the numbers, which the output prints through doubles.
  std::string again;
  if (!oracle::WrittenOfText(text, again)) __builtin_trap();
  std::string compact;
  if (!jsonx::WriteWrittenJson(text, jsonx::WrittenForm::kAnswer, jsonx::kCompactJson,
                               jsonx::WrittenNumbers::kThroughDouble, compact)
           .ok() ||
      compact != again) {
    __builtin_trap();
  }

  std::string indented;
  if (!jsonx::WriteWrittenJson(text, jsonx::WrittenForm::kAnswer, jsonx::kIndentedJson,
                               jsonx::WrittenNumbers::kThroughDouble, indented)
           .ok()) {
    __builtin_trap();
  }
  std::string pieces;
  if (!jsonx::WriteWrittenJsonTo(text, jsonx::WrittenForm::kAnswer, jsonx::kIndentedJson,
                                 jsonx::WrittenNumbers::kThroughDouble, [&](std::string_view p) { pieces += p; })
           .ok() ||
      pieces != indented) {
    __builtin_trap();
  }
  std::string reference;
  if (!oracle::JsonOfText(text, reference) || reference != indented) __builtin_trap();
  // Read as text a check passed, it gives the same.
  std::string taken;
  if (!jsonx::WriteWrittenJsonTo(
           text, jsonx::WrittenForm::kAnswer, jsonx::kIndentedJson, jsonx::WrittenNumbers::kThroughDouble,
           [&](std::string_view p) { taken += p; }, jsonx::TextOrigin::kWriters)
           .ok() ||
      taken != indented) {
    __builtin_trap();
  }

  std::string listed;
  output::tableFormatter table;
  if (!table.FormatDirect(text, [&](std::string_view p) { listed += p; }).ok()) __builtin_trap();
  std::string listed_reference;
  if (!oracle::TableOfText(text, listed_reference) || listed_reference != listed) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  Check(text);
  std::string written;
  if (!oracle::WrittenOfText(text, written)) return 0;
  // Whatever parses becomes written text once written again.
  if (!jsonx::IsWritten(written, jsonx::WrittenForm::kAnswer)) {
    // Deeper than the reader goes is the one exception: the parser refuses it too.
    return 0;
  }
  Check(written);
  return 0;
}
