// Turns checked `test create` options (and the definition file they name) into
// a TestRequest.
#pragma once

#include <memory>

#include "internal/builder/scheduledtest/request.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/create_flags.h"
#include "internal/io/filesystem.h"
#include "internal/timex/clock.h"

namespace ml::builder::scheduledtest {

class TestRequestBuilder {
 public:
  virtual ~TestRequestBuilder() = default;
  // An error here means the definition file could not be read; a malformed file or a missing
  // required part is reported later, when the returned request is built.
  virtual Result<std::shared_ptr<TestRequest>> FromFlags(const flags::scheduledtest::TestCreateFlags& options) = 0;
};

class TestRequestBuilderImpl : public TestRequestBuilder {
 public:
  TestRequestBuilderImpl(std::shared_ptr<io::Filesystem> filesystem, std::shared_ptr<timex::Clock> clock)
      : filesystem_(std::move(filesystem)), clock_(std::move(clock)) {}
  Result<std::shared_ptr<TestRequest>> FromFlags(const flags::scheduledtest::TestCreateFlags& options) override;

 private:
  // Used only to read the definition file; without one it is not touched.
  std::shared_ptr<io::Filesystem> filesystem_;
  // Passed on to each request, which reads it at build time, not here, for a start time the file
  // leaves out.
  std::shared_ptr<timex::Clock> clock_;
};

std::shared_ptr<TestRequestBuilder> NewTestRequestBuilder(std::shared_ptr<io::Filesystem> filesystem,
                                                          std::shared_ptr<timex::Clock> clock);

}  // namespace ml::builder::scheduledtest
