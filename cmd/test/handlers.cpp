/*
 * Turns the test commands into functions that can be stored now and run later. The create
 * functions differ in what they pass to one shared template: the option type, a lambda that asks
 * the provider for a use case, and a lambda that calls one method of it. At run time control goes
 * from the provider to the options and then to the use case, and the first failure is returned in
 * place of a result. The handlers share the provider they were given, while the options belong to
 * a single run.
 */
#include "cmd/test/handlers.h"

#include "internal/flags/instanttest/test_get_results_flags.h"
#include "internal/flags/instanttest/test_run_flags.h"
#include "internal/flags/test/test_create_flags.h"
#include "internal/flags/test/test_delete_flags.h"
#include "internal/flags/test/test_disable_flags.h"
#include "internal/flags/test/test_enable_flags.h"
#include "internal/flags/test/test_get_enums_flags.h"
#include "internal/flags/test/test_get_flags.h"
#include "internal/flags/test/test_update_flags.h"

namespace ml::cmd::test {
namespace {

// The shared sequence: use case, options filled, options checked, use case run.
template <class Options, class Provide, class Execute>
RunFunc Handler(Provider provider, Provide provide, Execute execute) {
  // The closure owns a share of the provider, so the provider lives at least as long as the
  // function does. It must not be null: a run dereferences it without a check. The two callables
  // are stored by value; the lambdas passed below capture nothing, so they hold no reference that
  // could go stale.
  return [provider = std::move(provider), provide, execute](cli::Command& command,
                                                            const std::vector<std::string>&) -> Result<std::string> {
    Context ctx = command.GetContext();
    ML_ASSIGN_OR_RETURN(auto use_case, provide(*provider, ctx));
    // A new structure for each run, so values from an earlier run cannot carry over. Validate
    // comes after Populate because it judges the values just filled in.
    Options options;
    ML_TRY(options.Populate(command));
    ML_TRY(options.Validate(command));
    // The options are a local passed as a non-const lvalue, so a use case may change them but must
    // not keep a reference past its return.
    return execute(*use_case, ctx, options);
  };
}

}  // namespace

// Enable and disable ask for the same status patcher and differ in the method called.
RunFunc createTestEnableHandler(Provider provider) {
  return Handler<flags::test::TestEnableFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideTestStatusPatcher(ctx); },
      [](usecase::test::TestStatusPatcher& u, const Context& ctx, flags::test::TestEnableFlags& options) {
        return u.ExecuteStatusEnable(ctx, options);
      });
}

RunFunc createTestDisableHandler(Provider provider) {
  return Handler<flags::test::TestDisableFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideTestStatusPatcher(ctx); },
      [](usecase::test::TestStatusPatcher& u, const Context& ctx, flags::test::TestDisableFlags& options) {
        return u.ExecuteStatusDisable(ctx, options);
      });
}

RunFunc createGetEnumsHandler(Provider provider) {
  return Handler<flags::test::TestGetEnumsFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideEnumsGetter(ctx); },
      [](usecase::test::EnumGetter& u, const Context& ctx, flags::test::TestGetEnumsFlags& options) {
        return u.ExecuteGet(ctx, options);
      });
}

RunFunc createGetHandler(Provider provider) {
  return Handler<flags::test::TestGetFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideTestGetter(ctx); },
      [](usecase::test::TestGetter& u, const Context& ctx, flags::test::TestGetFlags& options) {
        return u.ExecuteGet(ctx, options);
      });
}

RunFunc createDeleteHandler(Provider provider) {
  return Handler<flags::test::TestDeleteFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideTestDeleter(ctx); },
      [](usecase::test::TestDeleter& u, const Context& ctx, flags::test::TestDeleteFlags& options) {
        return u.ExecuteDelete(ctx, options);
      });
}

RunFunc createTestCreateHandler(Provider provider) {
  return Handler<flags::test::TestCreateFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideTestCreator(ctx); },
      [](usecase::test::TestCreator& u, const Context& ctx, flags::test::TestCreateFlags& options) {
        return u.ExecuteCreate(ctx, options);
      });
}

RunFunc createTestUpdateHandler(Provider provider) {
  return Handler<flags::test::TestUpdateFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideTestUpdater(ctx); },
      [](usecase::test::TestUpdater& u, const Context& ctx, flags::test::TestUpdateFlags& options) {
        return u.ExecuteUpdateTest(ctx, options);
      });
}

// From here on the option and use case types are the instanttest ones, with the provider
// unchanged.
RunFunc createRunHandler(Provider provider) {
  return Handler<flags::instanttest::TestRunFlags>(
      std::move(provider), [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideInstantTestRunner(ctx); },
      [](usecase::instanttest::InstantTestRunner& u, const Context& ctx, flags::instanttest::TestRunFlags& options) {
        return u.ExecuteRun(ctx, options);
      });
}

RunFunc createGetResultsHandler(Provider provider) {
  return Handler<flags::instanttest::TestGetResultsFlags>(
      std::move(provider),
      [](TestDependencyProvider& p, const Context& ctx) { return p.ProvideInstantTestResultsGetter(ctx); },
      [](usecase::instanttest::InstantTestResultsGetter& u, const Context& ctx,
         flags::instanttest::TestGetResultsFlags& options) { return u.ExecuteGetResults(ctx, options); });
}

}  // namespace ml::cmd::test
