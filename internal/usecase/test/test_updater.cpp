/*
 * Builds one "replace" operation from the flags and sends it to the service for a single test,
 * after the value text has been read as JSON or as a plain string.
 */
#include "internal/usecase/test/test_updater.h"

#include "internal/fmtx/sprintf.h"

namespace ml::usecase::test {

Result<jsonx::Value> parseValueForAPI(const std::string& text) {
  std::string value = text;
  // Needs two characters at least, or a single quote mark would match itself at both ends.
  if (value.size() >= 2 &&
      ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
    value = value.substr(1, value.size() - 2);
  }
  // Only a leading brace or bracket selects JSON parsing; "12" with or without its quotes is sent
  // as the string 12.
  if (!value.empty() && (value.front() == '{' || value.front() == '[')) {
    Result<jsonx::Value> parsed = jsonx::Parse(value);
    if (!parsed.ok()) return fmtx::Wrapf("invalid JSON: %w", parsed.error());
    return parsed;
  }
  return jsonx::Value::String(value);
}

Result<std::string> testUpdaterImpl::ExecuteUpdateTest(const Context& ctx, flags::test::TestUpdateFlags options) {
  ML_ASSIGN_OR_RETURN(jsonx::Value value, parseValueForAPI(options.Value.value_or("")));
  service::test::PatchOperation operation;
  operation.Op.Set("replace");
  operation.Path.Set(options.Path.value_or(""));
  operation.Value = std::move(value);
  return service_->UpdateTest(ctx, options.TestID.value_or(0), {operation});
}

std::shared_ptr<TestUpdater> NewTestUpdater(std::shared_ptr<service::test::TestService> service) {
  return std::make_shared<testUpdaterImpl>(std::move(service));
}

}  // namespace ml::usecase::test
