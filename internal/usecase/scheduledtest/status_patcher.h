// `test enable` and `test disable`: one use case for both.
#pragma once

#include <memory>
#include <string>

#include "internal/builder/scheduledtest/status_request_builder.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/status_flags.h"
#include "internal/service/scheduledtest/service.h"

namespace ml::usecase::scheduledtest {

// Abstract type with one method per direction, so that callers choose by name and not by passing a
// bool.
class TestStatusPatcher {
 public:
  virtual ~TestStatusPatcher() = default;
  // The flags are a non-const reference, so the caller needs a named object: a temporary does not
  // bind. The implementation here passes them on as const.
  virtual Result<std::string> ExecuteStatusEnable(const Context& ctx,
                                                  flags::scheduledtest::TestStatusFlags& options) = 0;
  virtual Result<std::string> ExecuteStatusDisable(const Context& ctx,
                                                   flags::scheduledtest::TestStatusFlags& options) = 0;
};

// Needs two collaborators: the builder makes the patch items and the service sends them.
class testStatusPatcherImpl : public TestStatusPatcher {
 public:
  // Neither pointer may be null, because Execute dereferences both without a check.
  testStatusPatcherImpl(std::shared_ptr<service::scheduledtest::TestService> service,
                        std::shared_ptr<builder::scheduledtest::TestStatusRequestBuilder> builder)
      : service_(std::move(service)), builder_(std::move(builder)) {}
  Result<std::string> ExecuteStatusEnable(const Context& ctx, flags::scheduledtest::TestStatusFlags& options) override;
  Result<std::string> ExecuteStatusDisable(const Context& ctx, flags::scheduledtest::TestStatusFlags& options) override;

 private:
  // Common body of the two public methods; enable is true for one and false for the other, and
  // reaches the builder together with the flags.
  Result<std::string> Execute(const Context& ctx, const flags::scheduledtest::TestStatusFlags& options, bool enable);

  std::shared_ptr<service::scheduledtest::TestService> service_;
  std::shared_ptr<builder::scheduledtest::TestStatusRequestBuilder> builder_;
};

std::shared_ptr<TestStatusPatcher> NewTestStatusPatcher(
    std::shared_ptr<service::scheduledtest::TestService> service,
    std::shared_ptr<builder::scheduledtest::TestStatusRequestBuilder> builder);

}  // namespace ml::usecase::scheduledtest
