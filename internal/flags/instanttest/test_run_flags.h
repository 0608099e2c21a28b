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
#include "internal/types/int.h"

namespace ml::cli {
class Command;
}

namespace ml::flags::instanttest {

// A field left empty means the option was not given, which is not the same as a given zero or an
// empty list. Code that merges these options over a definition file relies on that to leave the
// file's other values alone.
struct TestRunFlags {
  static constexpr const char* kTypeName = "TestRunFlags";

  std::optional<types::Int> TestID;
  std::optional<std::vector<types::Int>> NodeIDs;
  std::optional<std::string> FromFile;
  std::optional<std::vector<types::Int>> PasswordIDs;
  std::optional<std::vector<types::Int>> TokenIDs;
  std::optional<enums::TestType> TestType;
  std::optional<enums::MonitorType> MonitorType;
  std::optional<std::string> TestScript;
  std::optional<types::CustomHeaderMap> CustomHeaders;
  std::optional<std::vector<types::Int>> CertificateIDs;
  std::optional<enums::AuthenticationType> AuthenticationType;

  // The single list that ties members to option names. C++ offers no member names at run time, so
  // each call repeats the name as text, and a renamed member needs its tag changed by hand.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // Designated initializers must follow the order in which FieldTags declares its members, so
    // new tags cannot be put in at just any place. An empty text here stands for a tag that is not
    // used.
    visit(FieldTags{.name = "TestID", .flag = "test-id,i", .usage = "The ID of the test to run",
                    .env = "MARROWLAKE_TEST_ID", .default_value = "", .type = "", .split = ""},
          TestID);
    visit(FieldTags{.name = "NodeIDs", .flag = "node-ids,n", .usage = "Comma-separated list of node IDs",
                    .env = "MARROWLAKE_NODE_IDS", .default_value = "", .type = "", .split = ""},
          NodeIDs);
    // The file is a base that the other options override, so '--from-file' may be combined with
    // them: with a script in both places, the one from '--test-script' is meant to win.
    visit(FieldTags{.name = "FromFile", .flag = "from-file,f",
                    .usage = "Path to a JSON file with a request body, any other flags will override values in the file",
                    .env = "MARROWLAKE_FROM_FILE", .default_value = "", .type = "", .split = ""},
          FromFile);
    // The variable name is singular although the option is plural and takes a list. Neither name
    // can be derived from the other, so both are spelled out.
    visit(FieldTags{.name = "PasswordIDs", .flag = "password-ids,p",
                    .usage = "The IDs of the passwords to use for authentication in the test run",
                    .env = "MARROWLAKE_PASSWORD_ID", .default_value = "", .type = "", .split = ""},
          PasswordIDs);
    visit(FieldTags{.name = "TokenIDs", .flag = "token-ids,k",
                    .usage = "The IDs of the tokens to use for authentication in the test run",
                    .env = "MARROWLAKE_TOKEN_ID", .default_value = "", .type = "", .split = ""},
          TokenIDs);
    // "string" is only the argument name for help; the field keeps its enumeration type. A text
    // such as "Unknown" reads as empty and leaves the field absent.
    visit(FieldTags{.name = "TestType", .flag = "test-type,t", .usage = "The type of test to run [Playwright, API]",
                    .env = "MARROWLAKE_TEST_TYPE", .default_value = "", .type = "string", .split = ""},
          TestType);
    visit(FieldTags{.name = "MonitorType", .flag = "monitor-type,m",
                    .usage = "The monitor type to use. With '--test-type'", .env = "MARROWLAKE_MONITOR_TYPE",
                    .default_value = "", .type = "string", .split = ""},
          MonitorType);
    visit(FieldTags{.name = "TestScript", .flag = "test-script,s",
                    .usage = "The contents of the test script to run. With '--test-type'",
                    .env = "MARROWLAKE_TEST_SCRIPT", .default_value = "", .type = "", .split = ""},
          TestScript);
    // A header value may itself contain commas, as in 'Accept=text/html,text/plain'. Cutting at
    // commas would leave a second piece without a key, so this is the one field with a split tag.
    // Several headers are given by repeating the option.
    visit(FieldTags{.name = "CustomHeaders", .flag = "custom-header,H",
                    .usage = "Custom headers to include, in 'Key=Value' format. With '--test-type'",
                    .env = "MARROWLAKE_CUSTOM_HEADER", .default_value = "", .type = "key=value", .split = "none"},
          CustomHeaders);
    visit(FieldTags{.name = "CertificateIDs", .flag = "certificate-ids,c",
                    .usage = "The IDs of the certificates to use for authentication. With '--test-type'",
                    .env = "MARROWLAKE_CERTIFICATE_ID", .default_value = "", .type = "", .split = ""},
          CertificateIDs);
    // The usage names '--password-ids' as well as '--test-type', so this option depends on two
    // others, while the list options above depend on '--test-type' at most.
    visit(FieldTags{.name = "AuthenticationType", .flag = "authentication-type,a",
                    .usage = "The type of authentication to use in the test run [Basic, Digest, NTLM, Kerberos, "
                             "Login, Plain]. With '--test-type', '--password-ids'",
                    .env = "MARROWLAKE_AUTHENTICATION_TYPE", .default_value = "", .type = "string", .split = ""},
          AuthenticationType);
  }

  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  // Fills the fields from what AddFlags registered, so it belongs after parsing and before
  // Validate.
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Checks the options of the chosen flow; every failure is an InputErrors.
  Status Validate(cli::Command& cmd) const;
};

}  // namespace ml::flags::instanttest
