#include "internal/usecase/testsascode/sync_output.h"

namespace ml::usecase::testsascode {

Result<std::string> SyncOutput::Present(const jsonx::Value& document, const std::string& review) const {
  if (format_.Get() == enums::FormatterType::kTable && fields_.empty()) return review;
  std::string json;
  ML_TRY(jsonx::Write(document, json));
  return processor_->ProcessResponse(json);
}

}  // namespace ml::usecase::testsascode
