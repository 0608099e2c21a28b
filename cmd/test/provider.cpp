/*
 * Turns a context and the configured output settings into ready use cases by way of the component
 * factories. Each Provide method reads the formatter type and the output fields afresh, hands both
 * to one factory function after the context, and returns that function's result untouched, so a
 * factory error reaches the caller as it is. The provider has no fields, so calls share nothing
 * through it; what they have in common is the settings behind the two getters.
 */
#include "cmd/test/provider.h"

#include "cmd/settings.h"
#include "internal/componentfactory/instanttest/factory.h"
#include "internal/componentfactory/scheduledtest/factory.h"
#include "internal/componentfactory/testsascode/factory.h"

namespace ml::cmd::test {

namespace factory = componentfactory::scheduledtest;
namespace instantfactory = componentfactory::instanttest;

// The settings are read at this call and not when the provider is constructed, so a provider made
// before the options are parsed still passes on the final format and fields.
Provided<usecase::scheduledtest::EnumGetter> lazyTestDependencyProvider::ProvideEnumsGetter(const Context& ctx) {
  return factory::NewEnumGetter(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::scheduledtest::TestCreator> lazyTestDependencyProvider::ProvideTestCreator(const Context& ctx) {
  return factory::NewTestCreator(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::scheduledtest::TestDeleter> lazyTestDependencyProvider::ProvideTestDeleter(const Context& ctx) {
  return factory::NewTestDeleter(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::scheduledtest::TestGetter> lazyTestDependencyProvider::ProvideTestGetter(const Context& ctx) {
  return factory::NewTestGetter(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::scheduledtest::TestStatusPatcher> lazyTestDependencyProvider::ProvideTestStatusPatcher(
    const Context& ctx) {
  return factory::NewTestStatusPatcher(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::scheduledtest::TestUpdater> lazyTestDependencyProvider::ProvideTestUpdater(const Context& ctx) {
  return factory::NewTestUpdater(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

// Instant tests have their own factory namespace, but its functions take the same three arguments
// in the same order as the scheduled ones.
Provided<usecase::instanttest::InstantTestRunner> lazyTestDependencyProvider::ProvideInstantTestRunner(
    const Context& ctx) {
  return instantfactory::NewInstantTestRunner(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::instanttest::InstantTestResultsGetter> lazyTestDependencyProvider::ProvideInstantTestResultsGetter(
    const Context& ctx) {
  return instantfactory::NewInstantTestResultsGetter(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::testsascode::TestExporter> lazyTestDependencyProvider::ProvideTestExporter(const Context& ctx) {
  return componentfactory::testsascode::NewTestExporter(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::testsascode::TestPlanner> lazyTestDependencyProvider::ProvideTestPlanner(const Context& ctx) {
  return componentfactory::testsascode::NewTestPlanner(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

Provided<usecase::testsascode::TestApplier> lazyTestDependencyProvider::ProvideTestApplier(const Context& ctx) {
  return componentfactory::testsascode::NewTestApplier(ctx, GetConfigFormatterType(), GetConfigOutputFields());
}

// Can be called early: construction touches neither the context nor the settings.
std::shared_ptr<TestDependencyProvider> NewLazyTestDependencyProvider() {
  return std::make_shared<lazyTestDependencyProvider>();
}

}  // namespace ml::cmd::test
