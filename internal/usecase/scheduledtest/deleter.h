// `test delete`: removes one or more scheduled tests.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/delete_flags.h"
#include "internal/service/scheduledtest/service.h"

namespace ml::usecase::scheduledtest {

// Seam between the command and its implementation: callers hold this type and get text or an error
// in one Result.
class TestDeleter {
 public:
  // Virtual, so that destroying the object through a TestDeleter pointer also releases the derived
  // class's service_.
  virtual ~TestDeleter() = default;
  virtual Result<std::string> ExecuteDelete(const Context& ctx, flags::scheduledtest::TestDeleteFlags options) = 0;
};

class testDeleterImpl : public TestDeleter {
 public:
  // Takes the pointer by value and moves it on, so an rvalue argument costs no extra reference
  // count.
  explicit testDeleterImpl(std::shared_ptr<service::scheduledtest::TestService> service)
      : service_(std::move(service)) {}
  Result<std::string> ExecuteDelete(const Context& ctx, flags::scheduledtest::TestDeleteFlags options) override;

 private:
  std::shared_ptr<service::scheduledtest::TestService> service_;
};

std::shared_ptr<TestDeleter> NewTestDeleter(std::shared_ptr<service::scheduledtest::TestService> service);

}  // namespace ml::usecase::scheduledtest
