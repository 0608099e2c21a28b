// From checked `test create` options (and the definition file they name) to
// the definition that is sent: the builder reads the file and records the
// options, and the record lays them over the file's definition and checks the
// result. Reading a definition's text and the structure check also serve the
// definitions kept as code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/models.h"
#include "internal/enums/authentication_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/status_type.h"
#include "internal/enums/test_type.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/create_flags.h"
#include "internal/io/filesystem.h"
#include "internal/jsonx/dom.h"
#include "internal/jsonx/value.h"
#include "internal/timex/clock.h"
#include "internal/timex/time.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/int.h"
#include "internal/types/secret_string.h"
#include "internal/types/value.h"

namespace ml::builder::scheduledtest {

using ScheduledTestRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel;

class TestRequest {
 public:
  virtual ~TestRequest() = default;
  // The definition from the file (if any) with the options laid over it; fails
  // with an InputErrors when the result lacks a required part. Builds once:
  // the file's text is handed to the reader and let go.
  virtual Result<ScheduledTestRequest> BuildScheduledTestRequest() = 0;
};

class testRequestImpl : public TestRequest {
 public:
  explicit testRequestImpl(std::shared_ptr<timex::Clock> clock) : clock(std::move(clock)) {}
  Result<ScheduledTestRequest> BuildScheduledTestRequest() override;

  // Each is marked set exactly when its option was given.
  types::Value<enums::TestType> TestType;
  types::Value<std::string> TestName;
  types::Value<std::string> TestScript;
  types::Value<types::Int> DivisionID;
  types::Value<types::Int> ProductID;
  types::Value<std::string> TestDescription;
  types::Value<types::Int> FolderID;
  types::Value<enums::AuthenticationType> AuthenticationType;
  types::Value<std::vector<types::Int>> PasswordIDs;
  types::Value<std::vector<types::Int>> TokenIDs;
  types::Value<enums::MonitorType> MonitorType;
  types::Value<types::CustomHeaderMap> CustomHeaders;
  types::Value<std::vector<types::Int>> CertificateIDs;
  types::Value<timex::Time> StartTime;
  types::Value<timex::Time> EndTime;
  types::Value<enums::StatusType> Status;
  // Held as a secret so that logging the request never shows the file's passwords.
  types::Value<types::SecretString> FromFileContent;
  // The start time a definition file leaves out is this clock's now.
  std::shared_ptr<timex::Clock> clock;

 private:
  // Every option bound for a 32-bit field whose value does not fit.
  ml::Status checkInt32Fields() const;
  void handleBasicFields(ScheduledTestRequest& model) const;
  void handleRequestSettings(ScheduledTestRequest& model) const;
  void handleTestRequestData(ScheduledTestRequest& model) const;
};

// Reads a definition file's text into the model, with the skeleton of required
// keys (the start time being the clock's now) laid under it. The text goes as
// soon as it is parsed.
Result<ScheduledTestRequest> loadTestModelFromFileContent(std::string content, const timex::Clock& clock);
// Writes the file's object with the skeleton laid under it; a file value
// always wins. Written straight from the parsed file, in the generic writer's
// form (sorted keys, the last of repeated keys).
Status mergeDefaults(jsonx::DomElement file, const jsonx::Value& skeleton, std::string& out);
// The structure check of a built definition: every problem, in a fixed order.
Status validateScheduledRequestStructure(const ScheduledTestRequest* model);
// Drops one pair of enclosing double or single quotes.
std::string StripEnclosingQuotes(const std::string& text);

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
