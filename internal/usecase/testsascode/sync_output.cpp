#include "internal/usecase/testsascode/sync_output.h"

namespace ml::usecase::testsascode {

namespace {

// The default field "." is the whole document: no narrowing asked for.
bool NarrowingAsked(const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    if (field != ".") return true;
  }
  return false;
}

}  // namespace

Result<std::string> SyncOutput::Present(const jsonx::Value& document, const std::string& review) const {
  if (format_.Get() == enums::FormatterType::kTable && !NarrowingAsked(fields_)) return review;
  std::string json;
  ML_TRY(jsonx::Write(document, json));
  return processor_->ProcessResponse(json);
}

}  // namespace ml::usecase::testsascode
