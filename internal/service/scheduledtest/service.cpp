#include "internal/service/scheduledtest/service.h"

#include <utility>

namespace ml::service::scheduledtest {

// An answer without a body (204) is processed as null.
template <class T>
Result<std::string> testServiceImpl::Format(api::scheduledtest::CallResult<T>&& result) {
  if (result.error) return result.error;
  return output::ProcessAnswer(*processor_, std::move(result.envelope),
                               output::WrittenAnswer{std::move(result.written), std::move(result.written_whole)},
                               result.answer_bytes);
}

Result<std::string> testServiceImpl::GetTestByIDs(const Context& ctx, const std::string& test_ids) {
  return Format(client_->GetTestByIDs(ctx, test_ids));
}

Result<std::string> testServiceImpl::DeleteTests(const Context& ctx, const std::string& test_ids) {
  return Format(client_->DeleteTest(ctx, test_ids));
}

Result<std::string> testServiceImpl::GetEnumerations(const Context& ctx,
                                                     const std::vector<EnumerationSection>& sections) {
  return Format(client_->GetEnumerations(ctx, sections));
}

Result<std::string> testServiceImpl::StatusPatchTests(const Context& ctx, const std::vector<StatusItem>& items) {
  return Format(client_->PatchTestStatus(ctx, items));
}

Result<std::string> testServiceImpl::UpdateTest(const Context& ctx, types::Int test_id,
                                                const std::vector<PatchOperation>& operations) {
  return Format(client_->UpdateTest(ctx, test_id, operations));
}

Result<std::string> testServiceImpl::CreateTest(const Context& ctx, TestDefinition definition) {
  // Runs before the move in the next statement, since a moved-from definition would leave nothing
  // dependable to check. A rejection returns here with the validator's error.
  ML_TRY(validator_->ValidateScheduledTestPostRequest(definition));
  return Format(client_->CreateTest(ctx, std::move(definition)));
}

std::shared_ptr<TestService> NewTestService(std::shared_ptr<api::scheduledtest::TestClient> client,
                                            std::shared_ptr<output::OutputProcessor> processor,
                                            std::shared_ptr<validation::scheduledtest::TestValidator> validator) {
  // The pointers are passed on unchecked; the client and the processor are dereferenced by the
  // calls.
  return std::make_shared<testServiceImpl>(std::move(client), std::move(processor), std::move(validator));
}

}  // namespace ml::service::scheduledtest
