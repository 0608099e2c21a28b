// From checked `test run` options (and the definition file they name) to
// either request body: the builder reads the file and records the options, so
// that the use case can choose which of the two bodies to build.
#pragma once

#include <memory>

#include "apiclient/models.h"
#include "internal/enums/test_type.h"
#include "internal/errors/error.h"
#include "internal/flags/instanttest/run_flags.h"
#include "internal/io/filesystem.h"
#include "internal/types/int.h"
#include "internal/types/secret_string.h"
#include "internal/types/value.h"

namespace ml::builder::instanttest {

using ScheduledInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest;
using FullInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel;

// The recorded options of one `test run`, as the use case sees them.
class InstantTestRequest {
 public:
  virtual ~InstantTestRequest() = default;

  virtual types::Value<types::Int> GetTestID() const = 0;
  virtual const types::Value<types::SecretString>& GetFromFileContent() const = 0;
  virtual types::Value<enums::TestType> GetTestType() const = 0;

  // The body that runs an existing scheduled test on chosen nodes. A request
  // builds one body, once: the definition file's text is handed to the
  // reader and let go.
  virtual Result<ScheduledInstantTestRequest> BuildScheduledTestRequest() = 0;
  // A complete test definition that the service runs once without storing it.
  virtual Result<FullInstantTestRequest> BuildFullTestRequest() = 0;
};

class InstantTestRequestBuilder {
 public:
  virtual ~InstantTestRequestBuilder() = default;
  virtual Result<std::shared_ptr<InstantTestRequest>> FromFlags(const flags::instanttest::TestRunFlags& options) = 0;
};

std::shared_ptr<InstantTestRequestBuilder> NewInstantTestRequestBuilder(std::shared_ptr<io::Filesystem> filesystem);

}  // namespace ml::builder::instanttest
