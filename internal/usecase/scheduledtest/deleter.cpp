/*
 * Joins the given test IDs into one string and hands it to the service in a single delete call,
 * whose result is returned unchanged.
 */
#include "internal/usecase/scheduledtest/deleter.h"

#include "internal/log/logger.h"
#include "internal/types/input_errors.h"
#include "internal/usecase/scheduledtest/ids.h"

namespace ml::usecase::scheduledtest {

Result<std::string> testDeleterImpl::ExecuteDelete(const Context& ctx, flags::scheduledtest::TestDeleteFlags options) {
  log::Trace("Executing scheduled test delete");
  std::string ids = JoinTestIDs(options.TestIDs);
  // Checked on the joined string, so an empty list ends in an input error before any request to
  // the service.
  if (ids.empty()) {
    return types::NewInputError(nullptr, "No IDs provided. Use '--test-ids' to specify which IDs to delete", false);
  }
  log::Debug("Delete scheduled test results with settings: %+v", ids);
  return service_->DeleteTests(ctx, ids);
}

std::shared_ptr<TestDeleter> NewTestDeleter(std::shared_ptr<service::scheduledtest::TestService> service) {
  return std::make_shared<testDeleterImpl>(std::move(service));
}

}  // namespace ml::usecase::scheduledtest
