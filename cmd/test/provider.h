// Hands each leaf its use case. Nothing is built with the command tree: the
// use case and everything under it are made when the handler asks, after the
// pre-run has placed the API client in the context and fixed the output settings.
#pragma once

#include <memory>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/usecase/instanttest/instant_test_results_getter.h"
#include "internal/usecase/instanttest/instant_test_runner.h"
#include "internal/usecase/scheduledtest/creator.h"
#include "internal/usecase/scheduledtest/deleter.h"
#include "internal/usecase/scheduledtest/enum_getter.h"
#include "internal/usecase/scheduledtest/getter.h"
#include "internal/usecase/scheduledtest/status_patcher.h"
#include "internal/usecase/scheduledtest/updater.h"
#include "internal/usecase/testsascode/applier.h"
#include "internal/usecase/testsascode/exporter.h"
#include "internal/usecase/testsascode/planner.h"

namespace ml::cmd::test {

// Holds either an error or a shared pointer to the use case, so a caller has to check ok() before
// using the pointer. The pointer is shared, so the use case can outlive the provider that handed
// it out.
template <class T>
using Provided = Result<std::shared_ptr<T>>;

// The seam between the leaves and the factories. A handler is given a pointer to one of these
// members together with the use case method to run, as createRunHandler does with
// ProvideInstantTestRunner and ExecuteRun. Calling through such a pointer still dispatches
// virtually, so the override of the actual provider runs. A new pure method here must also be
// overridden in lazyTestDependencyProvider, or NewLazyTestDependencyProvider no longer compiles.
class TestDependencyProvider {
 public:
  // Virtual so that deleting an implementation through a pointer to this base destroys the whole
  // object.
  virtual ~TestDependencyProvider() = default;
  // The methods share one shape, a const Context& in and a Provided out, which lets handlers take
  // them as interchangeable member pointers differing only in the use case type.
  virtual Provided<usecase::scheduledtest::EnumGetter> ProvideEnumsGetter(const Context& ctx) = 0;
  virtual Provided<usecase::scheduledtest::TestCreator> ProvideTestCreator(const Context& ctx) = 0;
  virtual Provided<usecase::scheduledtest::TestDeleter> ProvideTestDeleter(const Context& ctx) = 0;
  virtual Provided<usecase::scheduledtest::TestGetter> ProvideTestGetter(const Context& ctx) = 0;
  virtual Provided<usecase::scheduledtest::TestStatusPatcher> ProvideTestStatusPatcher(const Context& ctx) = 0;
  virtual Provided<usecase::scheduledtest::TestUpdater> ProvideTestUpdater(const Context& ctx) = 0;
  virtual Provided<usecase::instanttest::InstantTestRunner> ProvideInstantTestRunner(const Context& ctx) = 0;
  virtual Provided<usecase::instanttest::InstantTestResultsGetter> ProvideInstantTestResultsGetter(
      const Context& ctx) = 0;
  virtual Provided<usecase::testsascode::TestExporter> ProvideTestExporter(const Context& ctx) = 0;
  virtual Provided<usecase::testsascode::TestPlanner> ProvideTestPlanner(const Context& ctx) = 0;
  virtual Provided<usecase::testsascode::TestApplier> ProvideTestApplier(const Context& ctx) = 0;
};

// Calls the component factories with the context and the output settings.
class lazyTestDependencyProvider : public TestDependencyProvider {
 public:
  // With override, a signature that drifts from the base fails to compile instead of quietly
  // adding an unrelated method.
  Provided<usecase::scheduledtest::EnumGetter> ProvideEnumsGetter(const Context& ctx) override;
  Provided<usecase::scheduledtest::TestCreator> ProvideTestCreator(const Context& ctx) override;
  Provided<usecase::scheduledtest::TestDeleter> ProvideTestDeleter(const Context& ctx) override;
  Provided<usecase::scheduledtest::TestGetter> ProvideTestGetter(const Context& ctx) override;
  Provided<usecase::scheduledtest::TestStatusPatcher> ProvideTestStatusPatcher(const Context& ctx) override;
  Provided<usecase::scheduledtest::TestUpdater> ProvideTestUpdater(const Context& ctx) override;
  Provided<usecase::instanttest::InstantTestRunner> ProvideInstantTestRunner(const Context& ctx) override;
  Provided<usecase::instanttest::InstantTestResultsGetter> ProvideInstantTestResultsGetter(const Context& ctx) override;
  Provided<usecase::testsascode::TestExporter> ProvideTestExporter(const Context& ctx) override;
  Provided<usecase::testsascode::TestPlanner> ProvideTestPlanner(const Context& ctx) override;
  Provided<usecase::testsascode::TestApplier> ProvideTestApplier(const Context& ctx) override;
};

// Makes a new provider on each call and returns it as the interface type, so callers depend on no
// concrete class.
std::shared_ptr<TestDependencyProvider> NewLazyTestDependencyProvider();

}  // namespace ml::cmd::test
