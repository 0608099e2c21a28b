// Options of `test create`: a test from options, or from a definition file
// that the options override.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/enums/authentication_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/status_type.h"
#include "internal/enums/test_type.h"
#include "internal/errors/error.h"
#include "internal/flags/binder.h"
#include "internal/flags/field_tags.h"
#include "internal/flags/scheduledtest/describe_flags.h"
#include "internal/timex/time.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/int.h"

namespace ml::flags::scheduledtest {

// The options describe one new test, alone or on top of a definition file. Absent fields must stay
// absent, since a filled one would override the file.
struct TestCreateFlags {
  static constexpr const char* kTypeName = "TestCreateFlags";

  std::optional<enums::TestType> TestType;
  std::optional<std::string> TestName;
  std::optional<types::Int> DivisionID;
  std::optional<types::Int> ProductID;
  std::optional<std::string> TestScript;
  // This member hides the type ml::Status inside the structure, which is why the methods below
  // spell out ml::Status. The bare name there would mean this field and fail to compile.
  std::optional<enums::StatusType> Status;
  std::optional<std::string> FromFile;
  std::optional<std::string> TestDescription;
  std::optional<types::Int> FolderID;
  std::optional<std::vector<types::Int>> PasswordIDs;
  std::optional<std::vector<types::Int>> TokenIDs;
  std::optional<enums::MonitorType> MonitorType;
  std::optional<types::CustomHeaderMap> CustomHeaders;
  std::optional<std::vector<types::Int>> CertificateIDs;
  std::optional<enums::AuthenticationType> AuthenticationType;
  // Both times stay empty when not given, so code that reads them must test for a value first.
  std::optional<timex::Time> StartTime;
  std::optional<timex::Time> EndTime;

  // Passes each member by reference with its tags. A member added above without a call here would
  // compile, yet no visitor would reach it.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // The variable is the same one that 'test run' names for its test type, so setting it in a
    // shell affects both commands.
    visit(FieldTags{.name = "TestType",
                    .flag = "test-type,t",
                    .usage = "The type of test [Playwright, API]",
                    .env = "MARROWLAKE_TEST_TYPE",
                    .type = "string"},
          TestType);
    visit(FieldTags{.name = "TestName",
                    .flag = "test-name,N",
                    .usage = "The name of the test to create",
                    .env = "MARROWLAKE_TEST_NAME"},
          TestName);
    visit(FieldTags{.name = "DivisionID",
                    .flag = "division-id,d",
                    .usage = "The division ID to assign the test",
                    .env = "MARROWLAKE_DIVISION_ID"},
          DivisionID);
    // Upper and lower case are different short options. Here -P is the product and -p the
    // passwords; likewise -d and -D are division and description, -s and -S script and status, -f
    // and -F file and folder. Check both cases before taking a new letter.
    visit(FieldTags{.name = "ProductID",
                    .flag = "product-id,P",
                    .usage = "The product ID to assign the test",
                    .env = "MARROWLAKE_PRODUCT_ID"},
          ProductID);
    visit(FieldTags{.name = "TestScript",
                    .flag = "test-script,s",
                    .usage = "The contents of the test script",
                    .env = "MARROWLAKE_TEST_SCRIPT"},
          TestScript);
    // Initial values such as Unknown are hidden from help and read as empty, so leaving the option
    // out keeps the field absent instead of storing an unknown status.
    visit(FieldTags{.name = "Status",
                    .flag = "status,S",
                    .usage = "The status of the test to create [Active, Inactive]",
                    .env = "MARROWLAKE_STATUS",
                    .type = "string"},
          Status);
    // Giving a file also turns off Validate, so options given next to it are not checked there.
    // The variable counts as giving one, and it is shared with 'test run'.
    visit(
        FieldTags{.name = "FromFile",
                  .flag = "from-file,f",
                  .usage = "Path to a JSON file with a request body, any other flags will override values in the file",
                  .env = "MARROWLAKE_FROM_FILE"},
        FromFile);
    visit(FieldTags{.name = "TestDescription",
                    .flag = "test-description,D",
                    .usage = "The description of the test to create",
                    .env = "MARROWLAKE_TEST_DESCRIPTION"},
          TestDescription);
    visit(FieldTags{.name = "FolderID",
                    .flag = "folder-id,F",
                    .usage = "The folder ID to assign the test",
                    .env = "MARROWLAKE_FOLDER_ID"},
          FolderID);
    // Passwords need an authentication type beside them, while the usage of the token list names
    // no such condition.
    visit(FieldTags{.name = "PasswordIDs",
                    .flag = "password-ids,p",
                    .usage = "The IDs of the passwords to use for authentication in the test, requires "
                             "--authentication-type",
                    .env = "MARROWLAKE_PASSWORD_ID"},
          PasswordIDs);
    visit(FieldTags{.name = "TokenIDs",
                    .flag = "token-ids,k",
                    .usage = "The IDs of the tokens to use for authentication in the test",
                    .env = "MARROWLAKE_TOKEN_ID"},
          TokenIDs);
    visit(FieldTags{.name = "MonitorType",
                    .flag = "monitor-type,m",
                    .usage = "The monitor type",
                    .env = "MARROWLAKE_MONITOR_TYPE",
                    .type = "string"},
          MonitorType);
    // Each occurrence adds one header: '-H A=1 -H B=2' gives two. Headers are taken from the
    // command line, since a text holding several could not be split reliably.
    visit(FieldTags{.name = "CustomHeaders",
                    .flag = "custom-header,H",
                    .usage = "Custom headers to include, in 'Key=Value' format",
                    .env = "MARROWLAKE_CUSTOM_HEADER",
                    .type = "key=value"},
          CustomHeaders);
    visit(FieldTags{.name = "CertificateIDs",
                    .flag = "certificate-ids,c",
                    .usage = "The IDs of the certificates to use for authentication",
                    .env = "MARROWLAKE_CERTIFICATE_ID"},
          CertificateIDs);
    visit(FieldTags{.name = "AuthenticationType",
                    .flag = "authentication-type,a",
                    .usage = "The type of authentication to use in the test [Basic, Digest, NTLM, Kerberos, Login, "
                             "Plain]",
                    .env = "MARROWLAKE_AUTHENTICATION_TYPE",
                    .type = "string"},
          AuthenticationType);
    // RFC 3339 times carry a zone, either Z or an offset: 15:04:05+02:00 is the same moment as
    // 13:04:05Z. The tags hold no default, so "now" is not filled in here; an absent start remains
    // an empty field.
    visit(FieldTags{.name = "StartTime",
                    .flag = "start-time",
                    .usage = "The start time for the test in RFC3339 format (e.g., 2006-01-02T15:04:05Z) (Default is "
                             "now)",
                    .env = "MARROWLAKE_START_TIME"},
          StartTime);
    // Unlike for the start, the usage promises no value when this is left out.
    visit(FieldTags{.name = "EndTime",
                    .flag = "end-time",
                    .usage = "The end time for the test in RFC3339 format (e.g., 2006-01-02T15:04:05Z)",
                    .env = "MARROWLAKE_END_TIME"},
          EndTime);
  }

  // Registers the options, so it has to run before the arguments are parsed; Populate reads the
  // results afterwards.
  ml::Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  ml::Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Skipped entirely when a definition file is given.
  ml::Status Validate(cli::Command& cmd) const;
  // Builds its description from the current field values, so it is of use only after Populate.
  fmtx::NodePtr Describe() const { return DescribeFlags(*this); }
};

}  // namespace ml::flags::scheduledtest
