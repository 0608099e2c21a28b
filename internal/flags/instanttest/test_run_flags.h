// Options of `test run`: run a scheduled test on chosen nodes, or a test
// described by options or by a definition file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/enums/authentication_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/test_type.h"
#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/types/custom_header_map.h"

namespace ml::cli {
class Command;
}

namespace ml::flags::instanttest {

struct TestRunFlags {
  static constexpr const char* kTypeName = "TestRunFlags";

  std::optional<int> TestID;
  std::optional<std::vector<int>> NodeIDs;
  std::optional<std::string> FromFile;
  std::optional<std::vector<int>> PasswordIDs;
  std::optional<std::vector<int>> TokenIDs;
  std::optional<enums::TestType> TestType;
  std::optional<enums::MonitorType> MonitorType;
  std::optional<std::string> TestScript;
  std::optional<types::CustomHeaderMap> CustomHeaders;
  std::optional<std::vector<int>> CertificateIDs;
  std::optional<enums::AuthenticationType> AuthenticationType;

  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    visit(FieldTags{.name = "TestID", .flag = "test-id,i", .usage = "The ID of the test to run",
                    .env = "MARROWLAKE_TEST_ID"},
          TestID);
    visit(FieldTags{.name = "NodeIDs", .flag = "node-ids,n", .usage = "Comma-separated list of node IDs",
                    .env = "MARROWLAKE_NODE_IDS"},
          NodeIDs);
    visit(FieldTags{.name = "FromFile", .flag = "from-file,f",
                    .usage = "Path to a JSON file with a request body, any other flags will override values in the file",
                    .env = "MARROWLAKE_FROM_FILE"},
          FromFile);
    visit(FieldTags{.name = "PasswordIDs", .flag = "password-ids,p",
                    .usage = "The IDs of the passwords to use for authentication in the test run",
                    .env = "MARROWLAKE_PASSWORD_ID"},
          PasswordIDs);
    visit(FieldTags{.name = "TokenIDs", .flag = "token-ids,k",
                    .usage = "The IDs of the tokens to use for authentication in the test run",
                    .env = "MARROWLAKE_TOKEN_ID"},
          TokenIDs);
    visit(FieldTags{.name = "TestType", .flag = "test-type,t", .usage = "The type of test to run [Playwright, API]",
                    .env = "MARROWLAKE_TEST_TYPE", .type = "string"},
          TestType);
    visit(FieldTags{.name = "MonitorType", .flag = "monitor-type,m",
                    .usage = "The monitor type to use. With '--test-type'", .env = "MARROWLAKE_MONITOR_TYPE",
                    .type = "string"},
          MonitorType);
    visit(FieldTags{.name = "TestScript", .flag = "test-script,s",
                    .usage = "The contents of the test script to run. With '--test-type'",
                    .env = "MARROWLAKE_TEST_SCRIPT"},
          TestScript);
    visit(FieldTags{.name = "CustomHeaders", .flag = "custom-header,H",
                    .usage = "Custom headers to include, in 'Key=Value' format. With '--test-type'",
                    .env = "MARROWLAKE_CUSTOM_HEADER", .type = "key=value"},
          CustomHeaders);
    visit(FieldTags{.name = "CertificateIDs", .flag = "certificate-ids,c",
                    .usage = "The IDs of the certificates to use for authentication. With '--test-type'",
                    .env = "MARROWLAKE_CERTIFICATE_ID"},
          CertificateIDs);
    visit(FieldTags{.name = "AuthenticationType", .flag = "authentication-type,a",
                    .usage = "The type of authentication to use in the test run [Basic, Digest, NTLM, Kerberos, "
                             "Login, Plain]. With '--test-type', '--password-ids'",
                    .env = "MARROWLAKE_AUTHENTICATION_TYPE", .type = "string"},
          AuthenticationType);
  }

  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Checks the options of the chosen flow; every failure is an InputErrors.
  Status Validate(cli::Command& cmd) const;
};

}  // namespace ml::flags::instanttest
