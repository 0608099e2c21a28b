/*
 * Fetches scheduled tests by ID: the list is joined into one string, an empty result is refused as
 * an input error, and the rest goes to the service.
 */
#include "internal/usecase/scheduledtest/getter.h"

#include "internal/log/logger.h"
#include "internal/types/input_errors.h"
#include "internal/usecase/scheduledtest/ids.h"

namespace ml::usecase::scheduledtest {

Result<std::string> testGetterImpl::ExecuteGet(const Context& ctx, flags::scheduledtest::TestGetFlags options) {
  log::Trace("Executing scheduled test get");
  std::string ids = JoinTestIDs(options.TestIDs);
  // One check covers both an absent and an empty list, since JoinTestIDs gives "" for each; IDs 7
  // and 8 arrive here as "7,8".
  if (ids.empty()) {
    return types::NewInputError(nullptr, "No IDs provided. Use '--test-ids' to specify which IDs to get", false);
  }
  log::Debug("Get scheduled test with settings: %+v", ids);
  return service_->GetTestByIDs(ctx, ids);
}

std::shared_ptr<TestGetter> NewTestGetter(std::shared_ptr<service::scheduledtest::TestService> service) {
  return std::make_shared<testGetterImpl>(std::move(service));
}

}  // namespace ml::usecase::scheduledtest
