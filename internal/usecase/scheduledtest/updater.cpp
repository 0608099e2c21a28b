#include "internal/usecase/scheduledtest/updater.h"

namespace ml::usecase::scheduledtest {

Result<jsonx::Value> parseValueForAPI(const std::string& text) {
  std::string value = text;
  if (value.size() >= 2 &&
      ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
    value = value.substr(1, value.size() - 2);
  }
  if (!value.empty() && (value.front() == '{' || value.front() == '[')) {
    Result<jsonx::Value> parsed = jsonx::Parse(value);
    // The decoder's message already reads "invalid JSON: ..." (any text that
    // starts with a bracket is more than the end of the input); a prefix of
    // our own would only say it twice.
    if (!parsed.ok()) return Error::Wrap(parsed.error().Message(), parsed.error());
    return parsed;
  }
  return jsonx::Value::String(value);
}

Result<std::string> testUpdaterImpl::ExecuteUpdateTest(const Context& ctx,
                                                       flags::scheduledtest::TestUpdateFlags options) {
  ML_ASSIGN_OR_RETURN(jsonx::Value value, parseValueForAPI(options.Value.value_or("")));
  service::scheduledtest::PatchOperation operation;
  operation.Op.Set("replace");
  operation.Path.Set(options.Path.value_or(""));
  operation.Value = std::move(value);
  return service_->UpdateTest(ctx, options.TestID.value_or(0), {operation});
}

std::shared_ptr<TestUpdater> NewTestUpdater(std::shared_ptr<service::scheduledtest::TestService> service) {
  return std::make_shared<testUpdaterImpl>(std::move(service));
}

}  // namespace ml::usecase::scheduledtest
