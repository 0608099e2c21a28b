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
#include "internal/timex/duration.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/int.h"

namespace ml::cli {
// A declaration is enough, because the command is only passed on by reference here.
class Command;
}

namespace ml::flags::instanttest {

// Each option is an optional, so "not given" stays distinct from a given zero, false or empty
// text. The difference matters with a definition file, where only given options may override what
// the file says, and for the waiting options, which are refused when given without --wait.
struct TestRunFlags {
  static constexpr const char* kTypeName = "TestRunFlags";

  std::optional<types::Int> TestID;
  // One option fills the whole list: '--node-ids 3,8' asks for two nodes.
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
  // Present but false means the same as absent: WaitRequested needs a value that is also true, so
  // '--wait=false' does not allow the other waiting options.
  std::optional<bool> Wait;
  // Stays empty when not given, and WaitTimeoutOrDefault then supplies ten minutes. Storing the
  // default here would make validation refuse a plain run without --wait.
  std::optional<timex::Duration> WaitTimeout;
  std::optional<timex::Duration> PollInterval;
  std::optional<bool> FailFast;
  // An empty path counts as no report, so it passes validation even without --wait.
  std::optional<std::string> JUnit;

  // Calls the visitor once per option with its tags and a reference to the member, so one visitor
  // can read the fields and another can fill them. A new member needs its own call here, or no
  // visitor will ever see it.
  template <class Visitor>
  void VisitFields(Visitor&& visit) {
    // The flag text holds the long name and, after the comma, the one-letter short form. Each
    // letter must stay unique within the command; the waiting options have none.
    visit(
        FieldTags{
            .name = "TestID", .flag = "test-id,i", .usage = "The ID of the test to run", .env = "MARROWLAKE_TEST_ID"},
        TestID);
    visit(FieldTags{.name = "NodeIDs",
                    .flag = "node-ids,n",
                    .usage = "Comma-separated list of node IDs",
                    .env = "MARROWLAKE_NODE_IDS"},
          NodeIDs);
    visit(
        FieldTags{.name = "FromFile",
                  .flag = "from-file,f",
                  .usage = "Path to a JSON file with a request body, any other flags will override values in the file",
                  .env = "MARROWLAKE_FROM_FILE"},
        FromFile);
    visit(FieldTags{.name = "PasswordIDs",
                    .flag = "password-ids,p",
                    .usage = "The IDs of the passwords to use for authentication in the test run",
                    .env = "MARROWLAKE_PASSWORD_ID"},
          PasswordIDs);
    visit(FieldTags{.name = "TokenIDs",
                    .flag = "token-ids,k",
                    .usage = "The IDs of the tokens to use for authentication in the test run",
                    .env = "MARROWLAKE_TOKEN_ID"},
          TokenIDs);
    // The type tag replaces the argument name shown in help, so the option reads as plain text
    // there. The enumeration still parses the text when the field is filled, and a text it rejects
    // gives an error instead of an absent field.
    visit(FieldTags{.name = "TestType",
                    .flag = "test-type,t",
                    .usage = "The type of test to run [Playwright, API]",
                    .env = "MARROWLAKE_TEST_TYPE",
                    .type = "string"},
          TestType);
    visit(FieldTags{.name = "MonitorType",
                    .flag = "monitor-type,m",
                    .usage = "The monitor type to use. With '--test-type'",
                    .env = "MARROWLAKE_MONITOR_TYPE",
                    .type = "string"},
          MonitorType);
    visit(FieldTags{.name = "TestScript",
                    .flag = "test-script,s",
                    .usage = "The contents of the test script to run. With '--test-type'",
                    .env = "MARROWLAKE_TEST_SCRIPT"},
          TestScript);
    visit(FieldTags{.name = "CustomHeaders",
                    .flag = "custom-header,H",
                    .usage = "Custom headers to include, in 'Key=Value' format. With '--test-type'",
                    .env = "MARROWLAKE_CUSTOM_HEADER",
                    .type = "key=value"},
          CustomHeaders);
    visit(FieldTags{.name = "CertificateIDs",
                    .flag = "certificate-ids,c",
                    .usage = "The IDs of the certificates to use for authentication. With '--test-type'",
                    .env = "MARROWLAKE_CERTIFICATE_ID"},
          CertificateIDs);
    // The two literals join into one text, so the blank after "Kerberos," must stay inside the
    // first.
    visit(FieldTags{.name = "AuthenticationType",
                    .flag = "authentication-type,a",
                    .usage = "The type of authentication to use in the test run [Basic, Digest, NTLM, Kerberos, "
                             "Login, Plain]. With '--test-type', '--password-ids'",
                    .env = "MARROWLAKE_AUTHENTICATION_TYPE",
                    .type = "string"},
          AuthenticationType);
    // No default tags on the waiting options: a default would make them look
    // given, and they may only be given together with --wait.
    visit(FieldTags{.name = "Wait",
                    .flag = "wait",
                    .usage = "Wait until every node has a result. Exit status: 0 all passed, 1 a node failed or an "
                             "error ended the wait, 3 the timeout came with nodes still pending, 130 interrupted",
                    .env = "MARROWLAKE_WAIT"},
          Wait);
    // With --wait, '90s' is accepted and '0s' is refused because the length must be above zero.
    // Without --wait either one is refused, whatever its length.
    visit(FieldTags{.name = "WaitTimeout",
                    .flag = "wait-timeout",
                    .usage = "How long to wait in all, such as 90s, 10m or 1h30m (default 10m). With '--wait'",
                    .env = "MARROWLAKE_WAIT_TIMEOUT"},
          WaitTimeout);
    // The same length rule applies as for the timeout; PollIntervalOrDefault fills in five seconds
    // when this is absent.
    visit(FieldTags{.name = "PollInterval",
                    .flag = "poll-interval",
                    .usage = "The pause between two rounds of polling, such as 5s or 250ms (default 5s). With '--wait'",
                    .env = "MARROWLAKE_POLL_INTERVAL"},
          PollInterval);
    // Only a true value needs --wait; '--fail-fast=false' alone asks for nothing and passes.
    visit(FieldTags{.name = "FailFast",
                    .flag = "fail-fast",
                    .usage = "Stop waiting as soon as one node has failed. With '--wait'",
                    .env = "MARROWLAKE_FAIL_FAST"},
          FailFast);
    visit(FieldTags{.name = "JUnit",
                    .flag = "junit",
                    .usage = "Write a JUnit XML report of the nodes' results to this file when the wait ends. With "
                             "'--wait'",
                    .env = "MARROWLAKE_JUNIT"},
          JUnit);
  }

  // Comes first: the options must be on the command before its arguments are parsed. Populate then
  // fills the fields from the given values, and Validate can only judge fields that are already
  // filled.
  Status AddFlags(cli::Command& cmd) { return AddStructFlags(cmd, *this); }
  Status Populate(cli::Command& cmd) { return PopulateFromConfig(*this, cmd); }
  // Checks the options of the chosen flow, then the waiting options; every
  // failure is an InputErrors.
  Status Validate(cli::Command& cmd) const;
};

}  // namespace ml::flags::instanttest
