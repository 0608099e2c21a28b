// `test create`: build the definition, resolve names, fill defaults, send.
#pragma once

#include <memory>
#include <string>

#include "internal/builder/scheduledtest/request_builder.h"
#include "internal/context/context.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/scheduledtest/request_enricher.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/create_flags.h"
#include "internal/service/scheduledtest/service.h"

namespace ml::usecase::scheduledtest {

// What callers hold: they depend on this interface and get an instance from NewTestCreator,
// without naming the class behind it.
class TestCreator {
 public:
  virtual ~TestCreator() = default;
  // Gives back the service's string, or the error of the first step that failed. The options are
  // taken by value, so the call works on its own copy.
  virtual Result<std::string> ExecuteCreate(const Context& ctx, flags::scheduledtest::TestCreateFlags options) = 0;
};

// Keeps nothing between calls except its four collaborators; the definition being built lives
// inside ExecuteCreate.
class testCreatorImpl : public TestCreator {
 public:
  // Takes a share in each collaborator. All four must be non-null, as ExecuteCreate uses them
  // without a check.
  testCreatorImpl(std::shared_ptr<service::scheduledtest::TestService> service,
                  std::shared_ptr<builder::scheduledtest::TestRequestBuilder> builder,
                  std::shared_ptr<enrichment::scheduledtest::TestRequestEnricher> enricher,
                  std::shared_ptr<defaults::RequestDefaulter> defaulter)
      : service_(std::move(service)),
        builder_(std::move(builder)),
        enricher_(std::move(enricher)),
        defaulter_(std::move(defaulter)) {}
  Result<std::string> ExecuteCreate(const Context& ctx, flags::scheduledtest::TestCreateFlags options) override;

 private:
  // Shared ownership keeps the collaborators alive as long as the creator, even when the caller
  // drops its own pointers.
  std::shared_ptr<service::scheduledtest::TestService> service_;
  std::shared_ptr<builder::scheduledtest::TestRequestBuilder> builder_;
  std::shared_ptr<enrichment::scheduledtest::TestRequestEnricher> enricher_;
  std::shared_ptr<defaults::RequestDefaulter> defaulter_;
};

std::shared_ptr<TestCreator> NewTestCreator(std::shared_ptr<service::scheduledtest::TestService> service,
                                            std::shared_ptr<builder::scheduledtest::TestRequestBuilder> builder,
                                            std::shared_ptr<enrichment::scheduledtest::TestRequestEnricher> enricher,
                                            std::shared_ptr<defaults::RequestDefaulter> defaulter);

}  // namespace ml::usecase::scheduledtest
