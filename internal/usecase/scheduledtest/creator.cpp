/*
 * Runs a test create as a chain in which builder, enricher, defaulter and service each take up
 * what the step before left. The first failure is returned at once, so the service is not called
 * with a half-prepared definition.
 */
#include "internal/usecase/scheduledtest/creator.h"

#include "internal/log/logger.h"

namespace ml::usecase::scheduledtest {

Result<std::string> testCreatorImpl::ExecuteCreate(const Context& ctx, flags::scheduledtest::TestCreateFlags options) {
  log::Trace("Executing test create");
  ML_ASSIGN_OR_RETURN(auto request, builder_->FromFlags(options));
  // Held as a local value because the next two steps change it in place through a pointer.
  ML_ASSIGN_OR_RETURN(auto definition, request->BuildScheduledTestRequest());
  // Names are resolved first so that the defaults see the real IDs.
  ML_TRY(enricher_->EnrichRequest(ctx, &definition));
  ML_TRY(defaulter_->ApplyDefaults(&definition));
  // Moved, since nothing here reads the definition after the call.
  return service_->CreateTest(ctx, std::move(definition));
}

std::shared_ptr<TestCreator> NewTestCreator(std::shared_ptr<service::scheduledtest::TestService> service,
                                            std::shared_ptr<builder::scheduledtest::TestRequestBuilder> builder,
                                            std::shared_ptr<enrichment::scheduledtest::TestRequestEnricher> enricher,
                                            std::shared_ptr<defaults::RequestDefaulter> defaulter) {
  return std::make_shared<testCreatorImpl>(std::move(service), std::move(builder), std::move(enricher),
                                           std::move(defaulter));
}

}  // namespace ml::usecase::scheduledtest
