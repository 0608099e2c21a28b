// The recorded options of one `test run`; builds either request body.
#pragma once

#include <string>
#include <vector>

#include "internal/builder/instanttest/instant_test_request.h"
#include "internal/enums/authentication_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/types/custom_header_map.h"

namespace ml::builder::instanttest {

class instantTestRequestImpl : public InstantTestRequest {
 public:
  types::Value<types::Int> GetTestID() const override { return TestID; }
  const types::Value<types::SecretString>& GetFromFileContent() const override { return FromFileContent; }
  types::Value<enums::TestType> GetTestType() const override { return TestType; }

  Result<ScheduledInstantTestRequest> BuildScheduledTestRequest() override;
  Result<FullInstantTestRequest> BuildFullTestRequest() override;

  // Each is marked set exactly when its option was given, whatever its value.
  types::Value<types::Int> TestID;
  types::Value<std::vector<types::Int>> NodeIDs;
  types::Value<enums::AuthenticationType> AuthenticationType;
  types::Value<std::vector<types::Int>> PasswordIDs;
  types::Value<std::vector<types::Int>> TokenIDs;
  types::Value<enums::TestType> TestType;
  types::Value<enums::MonitorType> MonitorType;
  types::Value<std::string> TestScript;
  types::Value<types::CustomHeaderMap> CustomHeaders;
  types::Value<std::vector<types::Int>> CertificateIDs;
  // Held as a secret so that logging the request never shows the file's passwords.
  types::Value<types::SecretString> FromFileContent;
};

}  // namespace ml::builder::instanttest
