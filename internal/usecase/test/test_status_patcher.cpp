/*
 * Enables or disables tests with one shared routine: each public method fixes the bool, the
 * builder makes patch items from it and the flags, and the service applies them.
 */
#include "internal/usecase/test/test_status_patcher.h"

namespace ml::usecase::test {

Result<std::string> testStatusPatcherImpl::Execute(const Context& ctx, const flags::test::TestStatusFlags& options,
                                                   bool enable) {
  // Stops at a builder error, so the service is called only with a complete set of items.
  ML_ASSIGN_OR_RETURN(auto items, builder_->FromFlags(options, enable));
  return service_->StatusPatchTests(ctx, items);
}

// Drops the non-const access: Execute sees the flags as const and cannot change the caller's
// object.
Result<std::string> testStatusPatcherImpl::ExecuteStatusEnable(const Context& ctx,
                                                               flags::test::TestStatusFlags& options) {
  return Execute(ctx, options, true);
}

Result<std::string> testStatusPatcherImpl::ExecuteStatusDisable(const Context& ctx,
                                                                flags::test::TestStatusFlags& options) {
  return Execute(ctx, options, false);
}

std::shared_ptr<TestStatusPatcher> NewTestStatusPatcher(
    std::shared_ptr<service::test::TestService> service,
    std::shared_ptr<builder::test::TestStatusRequestBuilder> builder) {
  return std::make_shared<testStatusPatcherImpl>(std::move(service), std::move(builder));
}

}  // namespace ml::usecase::test
