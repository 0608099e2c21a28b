// Builds the instant-test use cases, fresh for each command run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "internal/context/context.h"
#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/usecase/instanttest/results_getter.h"
#include "internal/usecase/instanttest/runner.h"

namespace ml::api {
// A forward declaration is enough here because the builder holds the provider through a
// shared_ptr; the source file includes the full type where it creates and dereferences it.
class APIClientProvider;
}

namespace ml::componentfactory::instanttest {

// One API client provider serves every adapter a command's use case is built with.
class InstantTestComponentBuilder {
 public:
  InstantTestComponentBuilder();
  // Calls on one builder share only the provider: each makes its own service, waiter and clients,
  // and the first part that cannot be built ends the call with its error.
  Result<std::shared_ptr<usecase::instanttest::InstantTestRunner>> BuildInstantTestRunner(
      const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) const;
  Result<std::shared_ptr<usecase::instanttest::InstantTestResultsGetter>> BuildInstantTestResultsGetter(
      const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields) const;

 private:
  std::shared_ptr<api::APIClientProvider> provider_;
};

// Uses a temporary builder, so two calls never share a provider.
Result<std::shared_ptr<usecase::instanttest::InstantTestRunner>> NewInstantTestRunner(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields);
Result<std::shared_ptr<usecase::instanttest::InstantTestResultsGetter>> NewInstantTestResultsGetter(
    const Context& ctx, enums::FormatterType format, const std::vector<std::string>& fields);

}  // namespace ml::componentfactory::instanttest
