/*
 * Switches scheduled tests on or off along a single path: the two public methods differ only in
 * the bool they hand to Execute, which has the builder turn the flags into patch items and sends
 * these to the service.
 */
#include "internal/usecase/scheduledtest/status_patcher.h"

namespace ml::usecase::scheduledtest {

Result<std::string> testStatusPatcherImpl::Execute(const Context& ctx,
                                                   const flags::scheduledtest::TestStatusFlags& options, bool enable) {
  // A builder error leaves the method here, before the service is called, so flags that cannot be
  // turned into items change nothing.
  ML_ASSIGN_OR_RETURN(auto items, builder_->FromFlags(options, enable));
  return service_->StatusPatchTests(ctx, items);
}

Result<std::string> testStatusPatcherImpl::ExecuteStatusEnable(const Context& ctx,
                                                               flags::scheduledtest::TestStatusFlags& options) {
  return Execute(ctx, options, true);
}

Result<std::string> testStatusPatcherImpl::ExecuteStatusDisable(const Context& ctx,
                                                                flags::scheduledtest::TestStatusFlags& options) {
  return Execute(ctx, options, false);
}

std::shared_ptr<TestStatusPatcher> NewTestStatusPatcher(
    std::shared_ptr<service::scheduledtest::TestService> service,
    std::shared_ptr<builder::scheduledtest::TestStatusRequestBuilder> builder) {
  return std::make_shared<testStatusPatcherImpl>(std::move(service), std::move(builder));
}

}  // namespace ml::usecase::scheduledtest
