/*
 * Renders written JSON text as compact or indented JSON by way of the writers in written_json.h.
 * The two string-returning methods gather the output of the virtual ones, so a derived class
 * supplies only those.
 */
#include "internal/jsonx/marshaler.h"

namespace ml::jsonx {

Result<std::string> Marshaler::Marshal(std::string_view written) {
  std::string out;
  // A failure returns here, and the partial text goes away with the local string.
  ML_TRY(MarshalTo(written, out));
  return out;
}

Result<std::string> Marshaler::MarshalIndent(std::string_view written, std::string_view prefix,
                                             std::string_view indent) {
  std::string out;
  // The lambda holds a reference to the local string, so an implementation must make its last call
  // to it before returning.
  ML_TRY(MarshalIndentTo(written, prefix, indent, [&out](std::string_view piece) { out += piece; }));
  return out;
}

Status defaultJSONMarshaler::MarshalTo(std::string_view written, std::string& out) {
  return WriteWrittenJson(written, WrittenForm::kAnyResult, kCompactJson, WrittenNumbers::kThroughDouble, out,
                          TextOrigin::kWriters);
}

Status defaultJSONMarshaler::MarshalIndentTo(std::string_view written, std::string_view prefix, std::string_view indent,
                                             const PieceWriter& write) {
  return WriteWrittenJsonTo(written, WrittenForm::kAnyResult, JsonLayout{true, prefix, indent},
                            WrittenNumbers::kThroughDouble, write, TextOrigin::kWriters);
}

std::shared_ptr<Marshaler> NewDefaultJSONMarshaler() { return std::make_shared<defaultJSONMarshaler>(); }

}  // namespace ml::jsonx
