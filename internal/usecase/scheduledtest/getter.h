// `test get`: the details of one or more scheduled tests.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/get_flags.h"
#include "internal/service/scheduledtest/service.h"

namespace ml::usecase::scheduledtest {

// Abstract side of the lookup; a failed one comes back inside the Result, as the missing-IDs case
// does.
class TestGetter {
 public:
  virtual ~TestGetter() = default;
  virtual Result<std::string> ExecuteGet(const Context& ctx, flags::scheduledtest::TestGetFlags options) = 0;
};

class testGetterImpl : public TestGetter {
 public:
  // The service is used unchecked once the IDs are joined, so it must not be null.
  explicit testGetterImpl(std::shared_ptr<service::scheduledtest::TestService> service)
      : service_(std::move(service)) {}
  Result<std::string> ExecuteGet(const Context& ctx, flags::scheduledtest::TestGetFlags options) override;

 private:
  // Set once in the constructor; ExecuteGet keeps no other state between calls.
  std::shared_ptr<service::scheduledtest::TestService> service_;
};

std::shared_ptr<TestGetter> NewTestGetter(std::shared_ptr<service::scheduledtest::TestService> service);

}  // namespace ml::usecase::scheduledtest
