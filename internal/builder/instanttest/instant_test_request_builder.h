// Turns checked `test run` options (and the definition file they name) into
// an InstantTestRequest.
#pragma once

#include <memory>

#include "internal/builder/instanttest/instant_test_request.h"
#include "internal/errors/error.h"
#include "internal/flags/instanttest/run_flags.h"
#include "internal/io/filesystem.h"

namespace ml::builder::instanttest {

class InstantTestRequestBuilder {
 public:
  virtual ~InstantTestRequestBuilder() = default;
  virtual Result<std::shared_ptr<InstantTestRequest>> FromFlags(const flags::instanttest::TestRunFlags& options) = 0;
};

std::shared_ptr<InstantTestRequestBuilder> NewInstantTestRequestBuilder(std::shared_ptr<io::Filesystem> filesystem);

}  // namespace ml::builder::instanttest
