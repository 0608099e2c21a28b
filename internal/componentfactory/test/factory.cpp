/*
 * Assembles the object graph behind one scheduled-test command. Each New function copies its
 * arguments into a temporary testComponentBuilder and calls one build method on it. That method
 * first gets the common base from buildService, then hands the service to the use case, together
 * with a request builder for the patcher and further helpers for the creator. A failure in the
 * output processor or the client ends the chain early and comes back as the error of the Result,
 * so a caller gets either a fully wired use case or none.
 */
#include "internal/componentfactory/test/factory.h"

#include "internal/api/client_provider.h"
#include "internal/builder/test/test_request_builder.h"
#include "internal/builder/test/test_status_request_builder.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/test/request_enricher.h"
#include "internal/enums/enumeration_service.h"
#include "internal/io/filesystem.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"
#include "internal/service/test/test_service.h"
#include "internal/timex/clock.h"
#include "internal/validation/test/test_validator.h"

namespace ml::componentfactory::test {
namespace {

// What every scheduled-test use case is built on.
struct serviceParts {
  // Kept beside the service because buildTestCreator needs the client itself to look up
  // enumerations; the other build methods use just the service.
  std::shared_ptr<api::test::TestClient> client;
  std::shared_ptr<service::test::TestService> service;
};

// Lives for the one return statement that creates it. The members are copies, so the build methods
// do not depend on how long the caller's arguments live.
class testComponentBuilder {
 public:
  testComponentBuilder(const Context& ctx, enums::FormatterType format, const Fields& fields)
      : ctx_(ctx), format_(format), fields_(fields) {}

  Result<std::shared_ptr<usecase::test::TestGetter>> buildTestGetter() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::test::NewTestGetter(parts.service);
  }
  Result<std::shared_ptr<usecase::test::TestDeleter>> buildTestDeleter() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::test::NewTestDeleter(parts.service);
  }
  Result<std::shared_ptr<usecase::test::EnumGetter>> buildEnumGetter() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::test::NewEnumGetter(parts.service);
  }
  // The request builder is made here and not in buildService, as no other use case takes one of
  // this kind.
  Result<std::shared_ptr<usecase::test::TestStatusPatcher>> buildTestStatusPatcher() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::test::NewTestStatusPatcher(parts.service, builder::test::NewTestStatusRequestBuilder());
  }
  Result<std::shared_ptr<usecase::test::TestUpdater>> buildTestUpdater() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::test::NewTestUpdater(parts.service);
  }
  // The enumeration service runs over the same client as the test service, so names are looked up
  // through the connection settings that the create request uses.
  Result<std::shared_ptr<usecase::test::TestCreator>> buildTestCreator() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    auto builder = builder::test::NewTestRequestBuilder(std::make_shared<io::OSFilesystem>(), timex::SystemClock());
    auto enricher = enrichment::test::NewTestRequestEnricher(enums::NewEnumerationService(parts.client));
    // The defaulter carries the standard rules, whose start time is read from this clock when a
    // request is defaulted, not when the use case is built.
    return usecase::test::NewTestCreator(parts.service, builder, enricher,
                                         defaults::NewRequestDefaulter(timex::SystemClock()));
  }

 private:
  // The processor comes before the client: when the format or the fields are refused, that error
  // is returned and no client is made.
  Result<serviceParts> buildService() {
    // The result stream is taken from the context, so a caller that wants the results elsewhere
    // sets it there before calling the factory.
    ML_ASSIGN_OR_RETURN(auto processor, output::NewOutputProcessor(format_, fields_, output::ResultStreamFrom(ctx_)));
    ML_ASSIGN_OR_RETURN(auto client, api::test::NewTestClient(ctx_, api::contextAPIClientProvider()));
    auto service = service::test::NewTestService(client, processor, validation::test::NewTestValidator());
    return serviceParts{client, service};
  }

  Context ctx_;
  enums::FormatterType format_;
  Fields fields_;
};

}  // namespace

Result<std::shared_ptr<usecase::test::TestGetter>> NewTestGetter(const Context& ctx, enums::FormatterType format,
                                                                 const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestGetter();
}

Result<std::shared_ptr<usecase::test::TestDeleter>> NewTestDeleter(const Context& ctx, enums::FormatterType format,
                                                                   const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestDeleter();
}

Result<std::shared_ptr<usecase::test::EnumGetter>> NewEnumGetter(const Context& ctx, enums::FormatterType format,
                                                                 const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildEnumGetter();
}

Result<std::shared_ptr<usecase::test::TestStatusPatcher>> NewTestStatusPatcher(const Context& ctx,
                                                                               enums::FormatterType format,
                                                                               const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestStatusPatcher();
}

// Has the longest chain of helpers, but fails for the same two reasons as the others: the steps
// added after buildService return no Result.
Result<std::shared_ptr<usecase::test::TestCreator>> NewTestCreator(const Context& ctx, enums::FormatterType format,
                                                                   const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestCreator();
}

Result<std::shared_ptr<usecase::test::TestUpdater>> NewTestUpdater(const Context& ctx, enums::FormatterType format,
                                                                   const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestUpdater();
}

}  // namespace ml::componentfactory::test
