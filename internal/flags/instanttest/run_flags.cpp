#include "internal/flags/instanttest/run_flags.h"

#include <string>
#include <vector>

#include "internal/flags/instanttest/wait_options.h"
#include "internal/fmtx/sprintf.h"
#include "internal/types/input_errors.h"

namespace ml::flags::instanttest {
namespace {

enum class flowType { kTestID = 0, kTestType = 1 };

// Which options count as given. Empty lists, texts and header maps count as
// absent, so that an empty value in a script or configuration file does not
// pick a flow by accident.
struct flagStates {
  bool hasTestID = false;
  bool hasNodeIDs = false;
  bool hasFromFile = false;
  bool hasTestType = false;
  bool hasMonitorType = false;
  bool hasTestScript = false;
  bool hasCertificateIDs = false;
  bool hasTokenIDs = false;
  bool hasAuthenticationType = false;
  bool hasPasswordIDs = false;
  bool hasCustomHeaders = false;
};

template <class T>
bool nonEmpty(const std::optional<T>& v) {
  return v.has_value() && !v->empty();
}

flagStates getFlagStates(const TestRunFlags& f) {
  flagStates s;
  s.hasTestID = f.TestID.has_value();
  s.hasNodeIDs = nonEmpty(f.NodeIDs);
  s.hasFromFile = nonEmpty(f.FromFile);
  s.hasTestType = f.TestType.has_value();
  s.hasMonitorType = f.MonitorType.has_value();
  s.hasTestScript = nonEmpty(f.TestScript);
  s.hasCertificateIDs = nonEmpty(f.CertificateIDs);
  s.hasTokenIDs = nonEmpty(f.TokenIDs);
  s.hasAuthenticationType = f.AuthenticationType.has_value();
  s.hasPasswordIDs = nonEmpty(f.PasswordIDs);
  s.hasCustomHeaders = f.CustomHeaders.has_value() && f.CustomHeaders->Size() > 0;
  return s;
}

Status validateTestIDFlow(cli::Command& cmd, const flagStates& s) {
  if (!s.hasNodeIDs && !s.hasFromFile) {
    return types::NewInputError(&cmd, "'--node-ids' or '--from-file' is required when using --test-id", true);
  }
  // Password and token IDs are fine here: a scheduled test can be run with
  // other credentials. Everything that describes a new test is not.
  std::vector<std::string> conflicts;
  if (s.hasTestType) conflicts.emplace_back("--test-type");
  if (s.hasMonitorType) conflicts.emplace_back("--monitor-type");
  if (s.hasTestScript) conflicts.emplace_back("--test-script");
  if (s.hasCertificateIDs) conflicts.emplace_back("--certificate-ids");
  if (s.hasAuthenticationType) conflicts.emplace_back("--authentication-type");
  if (s.hasCustomHeaders) conflicts.emplace_back("--custom-header");
  if (!conflicts.empty()) {
    return types::NewInputError(
        nullptr, fmtx::Sprintf("--test-id cannot be used with test creation flags: %v", conflicts), false);
  }
  return Status::Ok();
}

Status validateTestTypeFlow(cli::Command& cmd, const TestRunFlags& f, const flagStates& s) {
  // The definition file is checked when it is read.
  if (s.hasFromFile) return Status::Ok();
  std::vector<std::string> issues;
  if (!s.hasTestType) issues.emplace_back("--test-type is required when not using --from-file or --test-id");
  if (s.hasTestType && !s.hasTestScript) {
    const int type = f.TestType->Get();
    if (type == static_cast<int>(enums::TestType::kPlaywright) || type == static_cast<int>(enums::TestType::kAPI)) {
      issues.emplace_back("--test-script is required when using --test-type Playwright or API");
    }
  }
  if (s.hasAuthenticationType && !s.hasPasswordIDs) {
    issues.emplace_back("--password-ids is required when --authentication-type is set");
  }
  if (issues.empty()) return Status::Ok();
  return types::InputErrors(&cmd, std::move(issues), true).ToError();
}

Status validateSingleFlow(cli::Command& cmd, const TestRunFlags& f, const flagStates& s, flowType flow) {
  switch (flow) {
    case flowType::kTestID:
      return validateTestIDFlow(cmd, s);
    case flowType::kTestType:
      return validateTestTypeFlow(cmd, f, s);
  }
  return types::NewInputError(nullptr, fmtx::Sprintf("unknown flow: %d", static_cast<int>(flow)), false);
}

}  // namespace

Status TestRunFlags::Validate(cli::Command& cmd) const {
  const flagStates states = getFlagStates(*this);
  // Presence alone picks the flow: a test ID of 0 still means "run a scheduled
  // test", and is rejected later with a clearer message.
  const flowType flow = states.hasTestID ? flowType::kTestID : flowType::kTestType;
  ML_TRY(validateSingleFlow(cmd, *this, states, flow));
  return ValidateWaitOptions(cmd, WaitOptionValues{.wait = &Wait,
                                                   .wait_timeout = &WaitTimeout,
                                                   .poll_interval = &PollInterval,
                                                   .fail_fast = &FailFast,
                                                   .junit = &JUnit});
}

}  // namespace ml::flags::instanttest
