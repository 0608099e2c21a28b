/*
 * Assembles the export, plan and apply use cases that sync test definitions. Each exported
 * function makes a temporary syncComponentBuilder and calls one build method, which puts together
 * an output, a sync service and, for plan and apply, the resolver of desired definitions and a
 * filesystem. The steps run in that order, and the first failure is returned as the error. Both
 * API clients that plan and apply need come from the builder's one provider.
 */
#include "internal/componentfactory/testsascode/factory.h"

#include "internal/api/client_provider.h"
#include "internal/api/scheduledtest/client.h"
#include "internal/api/scheduledtest/sync_client.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/scheduledtest/request_enricher.h"
#include "internal/httpx/answer_limits.h"
#include "internal/io/confirmation.h"
#include "internal/io/filesystem.h"
#include "internal/output/output_processor.h"
#include "internal/service/testsascode/sync_service.h"
#include "internal/timex/clock.h"
#include "internal/usecase/instanttest/backoff.h"
#include "internal/validation/scheduledtest/validator.h"

namespace ml::componentfactory::testsascode {
namespace {

namespace uc = ::ml::usecase::testsascode;

// Holds the inputs of one build; the private methods each make a new part per call, so a part that
// two consumers must share has to be kept in a local variable.
class syncComponentBuilder {
 public:
  syncComponentBuilder(const Context& ctx, enums::FormatterType format, const Fields& fields)
      : ctx_(ctx), format_(format), fields_(fields) {}

  // Export needs neither definition files nor name resolution, so the filesystem and the desired
  // definitions are left out.
  Result<std::shared_ptr<uc::TestExporter>> buildTestExporter() {
    ML_ASSIGN_OR_RETURN(auto output, buildOutput());
    ML_ASSIGN_OR_RETURN(auto service, buildService());
    return uc::NewTestExporter(service, std::move(output));
  }

  Result<std::shared_ptr<uc::TestPlanner>> buildTestPlanner() {
    ML_ASSIGN_OR_RETURN(auto output, buildOutput());
    ML_ASSIGN_OR_RETURN(auto service, buildService());
    ML_ASSIGN_OR_RETURN(auto desired, buildDesired());
    return uc::NewTestPlanner(uc::NewPlanMaker(buildFilesystem(), service, desired), std::move(output));
  }

  // Apply contains a plan maker of its own, built over the same service, desired definitions and
  // filesystem that the applier receives directly. Changing one of these for only one side would
  // let planning and applying work on different parts.
  Result<std::shared_ptr<uc::TestApplier>> buildTestApplier() {
    ML_ASSIGN_OR_RETURN(auto output, buildOutput());
    ML_ASSIGN_OR_RETURN(auto service, buildService());
    ML_ASSIGN_OR_RETURN(auto desired, buildDesired());
    // Held in a local because it is used twice below; calling buildFilesystem each time would
    // create two objects.
    auto filesystem = buildFilesystem();
    uc::TestApplierParts parts{uc::NewPlanMaker(filesystem, service, desired), service, desired,
                               io::NewTerminalConfirmation(), filesystem};
    return uc::NewTestApplier(std::move(parts), std::move(output));
  }

 private:
  // Definition files are read as --from-file reads them: regular files no
  // larger than the answer ceiling.
  std::shared_ptr<io::Filesystem> buildFilesystem() {
    return std::make_shared<io::OSFilesystem>(httpx::AnswerLimitsFrom(ctx_).max_response_size);
  }

  // Each build method calls this first, so an error from the format or fields ends the build
  // before an API client is made. No result stream is passed to the processor, and SyncOutput also
  // gets the format and fields themselves.
  Result<uc::SyncOutput> buildOutput() {
    ML_ASSIGN_OR_RETURN(auto processor, output::NewOutputProcessor(format_, fields_));
    return uc::SyncOutput(format_, fields_, processor);
  }

  Result<std::shared_ptr<service::testsascode::TestSyncService>> buildService() {
    ML_ASSIGN_OR_RETURN(auto client, api::scheduledtest::NewTestSyncClient(ctx_, *provider_));
    // Retries take their jitter from the instant-test backoff code and their time from the system
    // clock.
    service::testsascode::RetryParts retry{timex::SystemClock(), ::ml::usecase::instanttest::NewRandomJitter()};
    return service::testsascode::NewTestSyncService(client, retry);
  }

  // Names are resolved as `test create` resolves them, over the same adapter.
  Result<std::shared_ptr<uc::DesiredDefinitions>> buildDesired() {
    // This client is separate from the sync client in buildService. It is given no field
    // selection, as it serves only the enricher and its answers are not what the command prints.
    ML_ASSIGN_OR_RETURN(auto client, api::scheduledtest::NewTestClient(ctx_, *provider_));
    uc::DesiredDefinitionParts parts{enrichment::scheduledtest::NewTestRequestEnricher(client),
                                     defaults::NewRequestDefaulter(timex::SystemClock()),
                                     validation::scheduledtest::NewTestValidator(), timex::SystemClock()};
    return uc::NewDesiredDefinitions(std::move(parts));
  }

  Context ctx_;
  enums::FormatterType format_;
  Fields fields_;
  // Shared by the sync client and the enricher's client within one build.
  std::shared_ptr<api::APIClientProvider> provider_ = api::NewAPIClientProvider();
};

}  // namespace

Result<std::shared_ptr<usecase::testsascode::TestExporter>> NewTestExporter(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields) {
  return syncComponentBuilder(ctx, format, fields).buildTestExporter();
}

Result<std::shared_ptr<usecase::testsascode::TestPlanner>> NewTestPlanner(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields) {
  return syncComponentBuilder(ctx, format, fields).buildTestPlanner();
}

Result<std::shared_ptr<usecase::testsascode::TestApplier>> NewTestApplier(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields) {
  return syncComponentBuilder(ctx, format, fields).buildTestApplier();
}

}  // namespace ml::componentfactory::testsascode
