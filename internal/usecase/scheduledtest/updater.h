// `test update`: one JSON Patch replace of one field of one test.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/update_flags.h"
#include "internal/jsonx/value.h"
#include "internal/service/scheduledtest/service.h"

namespace ml::usecase::scheduledtest {

class TestUpdater {
 public:
  virtual ~TestUpdater() = default;
  virtual Result<std::string> ExecuteUpdateTest(const Context& ctx, flags::scheduledtest::TestUpdateFlags options) = 0;
};

class testUpdaterImpl : public TestUpdater {
 public:
  explicit testUpdaterImpl(std::shared_ptr<service::scheduledtest::TestService> service)
      : service_(std::move(service)) {}
  Result<std::string> ExecuteUpdateTest(const Context& ctx, flags::scheduledtest::TestUpdateFlags options) override;

 private:
  std::shared_ptr<service::scheduledtest::TestService> service_;
};

std::shared_ptr<TestUpdater> NewTestUpdater(std::shared_ptr<service::scheduledtest::TestService> service);

// The --value text as the JSON value to send: one pair of enclosing quotes is
// dropped; objects and arrays are sent as JSON, everything else as a string.
Result<jsonx::Value> parseValueForAPI(const std::string& text);

}  // namespace ml::usecase::scheduledtest
