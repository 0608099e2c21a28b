/*
 * Turns the options of a results query into a setting and either fetches the results once or hands
 * the setting to the waiter. ExecuteGetResults first refuses node and step values too large for
 * the query, then narrows them through nonZero, so the casts there cannot cut a value short. The
 * getter keeps no state between calls beyond its two shared collaborators, and the waiter may be
 * null.
 */
#include "internal/usecase/instanttest/results_getter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "internal/flags/instanttest/wait_options.h"
#include "internal/log/logger.h"
#include "internal/types/input_errors.h"
#include "internal/types/int32_fit.h"

namespace ml::usecase::instanttest {
namespace {

// A zero identifier means "not given": the step option defaults to 0, and the
// service must then not be asked for step 0.
template <class T>
types::Value<T> nonZero(const std::optional<types::Int>& option) {
  // An absent option and an explicit 0 both give an unset value, so later code needs to test only
  // IsSet(). A step of 0 is left out, while a step of 3 becomes a set 3.
  if (!option || *option == 0) return types::Value<T>();
  return types::Value<T>(static_cast<T>(*option), true);
}

class instantTestResultsGetterImpl : public InstantTestResultsGetter {
 public:
  instantTestResultsGetterImpl(std::shared_ptr<service::instanttest::InstantTestService> service,
                               std::shared_ptr<InstantTestWaiter> waiter)
      : service_(std::move(service)), waiter_(std::move(waiter)) {}

  Result<std::string> ExecuteGetResults(const Context& ctx, flags::instanttest::TestGetResultsFlags options) override {
    log::Trace("Executing instant test get results");
    // The query takes the node and step as 32-bit values.
    std::vector<std::string> issues;
    types::CheckFitsInt32("--node-id", options.NodeID, issues);
    types::CheckFitsInt32("--step-id", options.StepID, issues);
    // Both checks add to the same list before it is tested, so a node and a step that are both too
    // large are reported together. This must come before the casts to int32_t below.
    if (!issues.empty()) return types::InputErrors(nullptr, std::move(issues), false).ToError();
    types::GetTestResultSetting setting;
    setting.InstantTestID = nonZero<int64_t>(options.InstantTestID);
    setting.NodeID = nonZero<int32_t>(options.NodeID);
    setting.StepID = nonZero<int32_t>(options.StepID);
    log::Debug("Get instant test results with settings: %+v", setting);
    if (!flags::instanttest::WaitRequested(options.Wait)) return service_->GetInstantTestResults(ctx, setting);
    // The waiter is needed only on this path: a plain fetch has already returned above, so a
    // getter built without one still serves it.
    if (!waiter_) return Error::New("waiting for results is not available here");
    return waiter_->ExecuteWaitForResults(ctx, setting, flags::instanttest::WaitTimeoutOrDefault(options.WaitTimeout),
                                          flags::instanttest::PollIntervalOrDefault(options.PollInterval));
  }

 private:
  std::shared_ptr<service::instanttest::InstantTestService> service_;
  std::shared_ptr<InstantTestWaiter> waiter_;
};

}  // namespace

std::shared_ptr<InstantTestResultsGetter> NewInstantTestResultsGetter(
    std::shared_ptr<service::instanttest::InstantTestService> service, std::shared_ptr<InstantTestWaiter> waiter) {
  return std::make_shared<instantTestResultsGetterImpl>(std::move(service), std::move(waiter));
}

}  // namespace ml::usecase::instanttest
