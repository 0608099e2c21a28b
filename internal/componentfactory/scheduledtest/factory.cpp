/*
 * Assembles the use cases for scheduled tests from their API client, output processor, validator
 * and service. Each exported function copies its arguments into a temporary testComponentBuilder
 * and calls one build method on it. That method first runs buildService and then wraps the
 * resulting service in the use case, adding request builders, an enricher or a defaulter where the
 * operation needs them. When a part cannot be built, its error is returned and no use case is
 * made.
 */
#include "internal/componentfactory/scheduledtest/factory.h"

#include "internal/api/client_provider.h"
#include "internal/builder/scheduledtest/request_builder.h"
#include "internal/builder/scheduledtest/status_request_builder.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/scheduledtest/request_enricher.h"
#include "internal/httpx/answer_limits.h"
#include "internal/io/filesystem.h"
#include "internal/output/output_processor.h"
#include "internal/output/result_stream.h"
#include "internal/service/scheduledtest/service.h"
#include "internal/timex/clock.h"
#include "internal/validation/scheduledtest/validator.h"

namespace ml::componentfactory::scheduledtest {
namespace {

// What every scheduled-test use case is built on.
struct serviceParts {
  // Kept next to the service because buildTestCreator hands the same client to its enricher; the
  // other build methods use only the service.
  std::shared_ptr<api::scheduledtest::TestClient> client;
  std::shared_ptr<service::scheduledtest::TestService> service;
};

// Holds the inputs of one build. Each build method runs buildService anew, so a second call on the
// same builder would give a separate client and service over the same provider.
class testComponentBuilder {
 public:
  testComponentBuilder(const Context& ctx, enums::FormatterType format, const Fields& fields)
      : ctx_(ctx), format_(format), fields_(fields) {}

  Result<std::shared_ptr<usecase::scheduledtest::TestGetter>> buildTestGetter() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::scheduledtest::NewTestGetter(parts.service);
  }
  Result<std::shared_ptr<usecase::scheduledtest::TestDeleter>> buildTestDeleter() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::scheduledtest::NewTestDeleter(parts.service);
  }
  Result<std::shared_ptr<usecase::scheduledtest::EnumGetter>> buildEnumGetter() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::scheduledtest::NewEnumGetter(parts.service);
  }
  // Besides the service, a status change needs only its own request builder: no definition file,
  // enricher or defaulter is wired in.
  Result<std::shared_ptr<usecase::scheduledtest::TestStatusPatcher>> buildTestStatusPatcher() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::scheduledtest::NewTestStatusPatcher(parts.service,
                                                        builder::scheduledtest::NewTestStatusRequestBuilder());
  }
  // Unlike buildTestCreator, this passes nothing but the service, so the updater gets no file
  // access, enricher or defaulter from here.
  Result<std::shared_ptr<usecase::scheduledtest::TestUpdater>> buildTestUpdater() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    return usecase::scheduledtest::NewTestUpdater(parts.service);
  }
  // The creator needs the most parts: a request builder that can read definition files, an
  // enricher and a defaulter. buildService has to come first because the enricher works over the
  // client it returns.
  Result<std::shared_ptr<usecase::scheduledtest::TestCreator>> buildTestCreator() {
    ML_ASSIGN_OR_RETURN(auto parts, buildService());
    auto builder = builder::scheduledtest::NewTestRequestBuilder(definitionFiles(), timex::SystemClock());
    auto enricher = enrichment::scheduledtest::NewTestRequestEnricher(parts.client);
    return usecase::scheduledtest::NewTestCreator(parts.service, builder, enricher,
                                                  defaults::NewRequestDefaulter(timex::SystemClock()));
  }

 private:
  // Definition files are held to the same ceiling as answers.
  std::shared_ptr<io::Filesystem> definitionFiles() const {
    // The ceiling is taken from the stored context, so a limit set there applies to definition
    // files as well as to answers.
    return std::make_shared<io::OSFilesystem>(httpx::AnswerLimitsFrom(ctx_).max_response_size);
  }
  // Builds the processor before the client, so an error from the format or the fields is returned
  // before any client is created. The fields are used twice: the processor gets them as they are,
  // and the client gets what FieldsRead derives from them.
  Result<serviceParts> buildService() {
    ML_ASSIGN_OR_RETURN(auto processor, output::NewOutputProcessor(format_, fields_, output::ResultStreamFrom(ctx_)));
    ML_ASSIGN_OR_RETURN(auto client, api::scheduledtest::NewTestClient(ctx_, *provider_, output::FieldsRead(fields_)));
    auto service =
        service::scheduledtest::NewTestService(client, processor, validation::scheduledtest::NewTestValidator());
    // The client goes into both the service and this struct, which is why it is passed to
    // NewTestService above without being moved.
    return serviceParts{client, service};
  }

  // Copying a Context copies two shared pointers to immutable entries, so the builder sees the
  // values the caller had stored without depending on the caller's object.
  Context ctx_;
  enums::FormatterType format_;
  Fields fields_;
  // Created with the builder, so each exported call below starts with a provider of its own.
  std::shared_ptr<api::APIClientProvider> provider_ = api::NewAPIClientProvider();
};

}  // namespace

// The builder lives only until the return statement ends; the caller keeps the use case through
// the returned shared_ptr.
Result<std::shared_ptr<usecase::scheduledtest::TestGetter>> NewTestGetter(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestGetter();
}

Result<std::shared_ptr<usecase::scheduledtest::TestDeleter>> NewTestDeleter(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestDeleter();
}

Result<std::shared_ptr<usecase::scheduledtest::EnumGetter>> NewEnumGetter(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildEnumGetter();
}

Result<std::shared_ptr<usecase::scheduledtest::TestStatusPatcher>> NewTestStatusPatcher(const Context& ctx,
                                                                                        enums::FormatterType format,
                                                                                        const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestStatusPatcher();
}

Result<std::shared_ptr<usecase::scheduledtest::TestCreator>> NewTestCreator(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestCreator();
}

Result<std::shared_ptr<usecase::scheduledtest::TestUpdater>> NewTestUpdater(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields) {
  return testComponentBuilder(ctx, format, fields).buildTestUpdater();
}

}  // namespace ml::componentfactory::scheduledtest
