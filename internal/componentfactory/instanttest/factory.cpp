#include "internal/componentfactory/instanttest/factory.h"

#include <utility>

#include "internal/api/client_provider.h"
#include "internal/api/instanttest/instant_test_client.h"
#include "internal/api/test/test_client.h"
#include "internal/builder/instanttest/instant_test_request_builder.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/instanttest/instant_test_request_enricher.h"
#include "internal/enums/enumeration_service.h"
#include "internal/io/filesystem.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"
#include "internal/service/instanttest/instant_test_service.h"
#include "internal/validation/instanttest/instant_test_validator.h"

namespace ml::componentfactory::instanttest {
namespace {

// Output processor, adapter, validator and service: the part both use cases share.
Result<std::shared_ptr<service::instanttest::InstantTestService>> buildInstantTestService(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) {
  ML_ASSIGN_OR_RETURN(std::shared_ptr<output::OutputProcessor> processor,
                      output::NewOutputProcessor(format, fields, output::ResultStreamFrom(ctx)));
  auto provider = api::NewAPIClientProvider();
  ML_ASSIGN_OR_RETURN(std::shared_ptr<api::instanttest::InstantTestClient> client,
                      api::instanttest::NewInstantTestClient(ctx, *provider));
  return service::instanttest::NewInstantTestService(std::move(client),
                                                     validation::instanttest::NewInstantTestValidator(),
                                                     std::move(processor));
}

}  // namespace

Result<std::shared_ptr<usecase::instanttest::InstantTestRunner>> InstantTestComponentBuilder::BuildInstantTestRunner(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) const {
  ML_ASSIGN_OR_RETURN(auto service, buildInstantTestService(ctx, format, fields));
  auto builder = builder::instanttest::NewInstantTestRequestBuilder(std::make_shared<io::OSFilesystem>());
  // The scheduled-test adapter is used only to look up enumeration values.
  auto provider = api::NewAPIClientProvider();
  ML_ASSIGN_OR_RETURN(std::shared_ptr<api::test::TestClient> testClient, api::test::NewTestClient(ctx, *provider));
  auto enricher = enrichment::instanttest::NewInstantTestRequestEnricher(
      enums::NewEnumerationService(std::move(testClient)));
  auto defaulter = defaults::NewRequestDefaulter();
  return usecase::instanttest::NewInstantTestRunner(std::move(service), std::move(builder), std::move(enricher),
                                                    std::move(defaulter));
}

Result<std::shared_ptr<usecase::instanttest::InstantTestResultsGetter>>
InstantTestComponentBuilder::BuildInstantTestResultsGetter(const Context& ctx, enums::FormatterType format,
                                                           const std::vector<std::string>& fields) const {
  ML_ASSIGN_OR_RETURN(auto service, buildInstantTestService(ctx, format, fields));
  return usecase::instanttest::NewInstantTestResultsGetter(std::move(service));
}

Result<std::shared_ptr<usecase::instanttest::InstantTestRunner>> NewInstantTestRunner(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) {
  return InstantTestComponentBuilder{}.BuildInstantTestRunner(ctx, format, fields);
}

Result<std::shared_ptr<usecase::instanttest::InstantTestResultsGetter>> NewInstantTestResultsGetter(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) {
  return InstantTestComponentBuilder{}.BuildInstantTestResultsGetter(ctx, format, fields);
}

}  // namespace ml::componentfactory::instanttest
