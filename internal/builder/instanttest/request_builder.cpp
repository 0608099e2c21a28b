/*
 * Merges the options of a test run with an optional definition file into one of two request
 * bodies. FromFlags reads the file and records the given options; nothing is parsed until a build
 * method is called. Both build methods then follow the same order: check that IDs fit, decode the
 * file into a body, lay the given options over it, and validate the merged result. Because
 * validation comes last, a required value may come from either the file or an option.
 */
#include "internal/builder/instanttest/request_builder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/model/decode_text.h"
#include "internal/builder/request_settings.h"
#include "internal/enums/authentication_type.h"
#include "internal/enums/backend_conversions.h"
#include "internal/enums/monitor_type.h"
#include "internal/fmtx/sprintf.h"
#include "internal/io/definition_file.h"
#include "internal/log/logger.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/input_errors.h"
#include "internal/types/int32_fit.h"

namespace ml::builder::instanttest {
namespace {

using NodeModel = apiclient::MarrowlakeTarnwickRESTCommonResponseV20NodeAPIModel;
using AuthenticationModel =
    apiclient::MarrowlakeTarnwickRESTCommonResponseV20InstantTestInstantTestAuthenticationAPIModel;
using RequestSettingsModel = apiclient::MarrowlakeTarnwickRESTCommonResponseV20RequestSettingsAPIModel;

// Wraps one or more issue texts into a single input error, the form in which this file's own
// checks report failure.
Error inputError(std::vector<std::string> issues) {
  return types::InputErrors(nullptr, std::move(issues), false).ToError();
}

// Fills in only the ID of a node. Order and duplicates are kept, and an empty list gives an empty
// result, which the structure checks later reject.
std::vector<NodeModel> nodeRecords(const std::vector<types::Int>& ids) {
  std::vector<NodeModel> nodes;
  nodes.reserve(ids.size());
  for (types::Int id : ids) {
    NodeModel node;
    node.Id = id;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// Password, token and certificate IDs go into 32-bit fields of either body.
Status checkInt32Fields(const types::Value<std::vector<types::Int>>& token_ids,
                        const types::Value<std::vector<types::Int>>& password_ids,
                        const types::Value<std::vector<types::Int>>& certificate_ids) {
  // The issues of the three lists are gathered first, so the user sees them together instead of
  // one per run.
  std::vector<std::string> issues;
  CheckRequestSettingIDs(token_ids, password_ids, certificate_ids, issues);
  if (issues.empty()) return Status::Ok();
  return inputError(std::move(issues));
}

// Shells and CI variables often leave the quotes around a script in the value.
std::string stripEnclosingQuotes(const std::string& script) {
  // The length check keeps a lone quote character from counting as both opening and closing. One
  // matching pair is removed: 'abc' in single quotes becomes abc, a script with a quote at one end
  // only stays as it is, and a script of just two quotes becomes empty, which the full request's
  // validation rejects.
  if (script.size() >= 2) {
    const char first = script.front();
    const char last = script.back();
    if ((first == '"' && last == '"') || (first == '\'' && last == '\'')) {
      return script.substr(1, script.size() - 2);
    }
  }
  return script;
}

// The file's text is read once: it goes as soon as it is parsed, before the
// (much larger) models are made from it.
template <class Body>
Result<Body> decodeDefinitionFile(types::Value<types::SecretString>& content) {
  // Without a file the build starts from a default body, so the options alone must supply what
  // validation requires.
  if (!content.IsSet()) return Body{};
  auto decoded = apiclient::DecodeConsuming<Body>(content.Take().Take());
  if (!decoded.ok()) {
    return inputError({fmtx::Sprintf("failed to parse test definition file: %s", decoded.error().Message())});
  }
  return std::move(decoded).value();
}

Status validateScheduledRequestStructure(const ScheduledInstantTestRequest* body) {
  if (body == nullptr) return inputError({"the scheduled test request cannot be nil"});
  // An absent node list and an empty one are treated alike.
  if (!body->NodesIds || body->NodesIds->empty()) return inputError({"at least one node ID must be specified"});
  return Status::Ok();
}

// Unlike the scheduled check, this one collects the missing parts and reports them in one error.
Status validateFullRequestStructure(const FullInstantTestRequest* body) {
  if (body == nullptr) return inputError({"the full test request cannot be nil"});
  std::vector<std::string> issues;
  // Either a name or an ID is enough to identify the test type, so a definition file may give just
  // one of them.
  if (!body->InstantTestType || (!body->InstantTestType->Name && !body->InstantTestType->Id)) {
    issues.emplace_back("a test type must be specified");
  }
  if (!body->NodesIds || body->NodesIds->empty()) issues.emplace_back("at least one node ID must be specified");
  // Get returns a pointer that is null when the field holds no text, so it must be tested before
  // the string is read.
  const std::string* script = body->RequestPostData.Get();
  if (script == nullptr || script->empty()) issues.emplace_back("a test script must be specified");
  if (issues.empty()) return Status::Ok();
  return inputError(std::move(issues));
}

// The recorded options of one `test run`; builds either request body.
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
  // Only the full request uses this and the test type, monitor type, script and custom headers;
  // the scheduled build does not read them.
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

}  // namespace

Result<ScheduledInstantTestRequest> instantTestRequestImpl::BuildScheduledTestRequest() {
  // Zero counts as no ID. The ID itself is not written into the body; callers read it through
  // GetTestID.
  if (!TestID.IsSet() || TestID.Get() == 0) {
    return inputError({"to run a scheduled test, define a test ID with --test-id"});
  }
  // Must come before the ToInt32 conversions below, and runs before the file's text is consumed.
  ML_TRY(checkInt32Fields(TokenIDs, PasswordIDs, CertificateIDs));
  ML_ASSIGN_OR_RETURN(ScheduledInstantTestRequest body,
                      decodeDefinitionFile<ScheduledInstantTestRequest>(FromFileContent));

  // Replaces the file's nodes instead of adding to them: with nodes 1 and 2 in the file and 3
  // given, only 3 remains. A given but empty list also replaces them, and validation then fails.
  if (NodeIDs.IsSet()) body.NodesIds = nodeRecords(NodeIDs.Get());
  if (PasswordIDs.IsSet()) {
    // New password IDs replace the file's, but the file's own credentials stay.
    AuthenticationModel authentication;
    authentication.PasswordIds = types::ToInt32(PasswordIDs.Get());
    if (body.Authentication) {
      authentication.Password = body.Authentication->Password;
      authentication.UserName = body.Authentication->UserName;
    }
    // The whole object is replaced, so apart from the password and user name copied above, nothing
    // of the file's authentication is carried over.
    body.Authentication = std::move(authentication);
  }
  if (TokenIDs.IsSet()) body.TokenIds = types::ToInt32(TokenIDs.Get());

  ML_TRY(validateScheduledRequestStructure(&body));
  return body;
}

Result<FullInstantTestRequest> instantTestRequestImpl::BuildFullTestRequest() {
  // A given test ID is no error here; the build goes on without it.
  if (TestID.IsSet()) log::Warn("the TestID cannot be set for a full post request; ignoring");
  ML_TRY(checkInt32Fields(TokenIDs, PasswordIDs, CertificateIDs));
  ML_ASSIGN_OR_RETURN(FullInstantTestRequest body, decodeDefinitionFile<FullInstantTestRequest>(FromFileContent));

  if (NodeIDs.IsSet()) body.NodesIds = nodeRecords(NodeIDs.Get());
  // Replaces the file's whole type record, so its name and ID cannot end up describing two
  // different types.
  if (TestType.IsSet()) {
    body.InstantTestType =
        enums::IdentityRecord<apiclient::MarrowlakeTarnwickEnumsTestDisplayInstantTestType>(TestType.Get());
  }
  if (MonitorType.IsSet()) {
    body.MonitorType =
        enums::IdentityRecord<apiclient::MarrowlakeTarnwickEnumsTestDisplayMonitorType>(MonitorType.Get());
  }
  // Quotes are stripped only from the option's value; a script from the definition file is sent as
  // decoded.
  if (TestScript.IsSet()) body.RequestPostData.Set(stripEnclosingQuotes(TestScript.Get()));

  // The authentication type alone changes nothing: it only qualifies password IDs.
  if (TokenIDs.IsSet() || PasswordIDs.IsSet() || CertificateIDs.IsSet() || CustomHeaders.IsSet()) {
    // Starts from the file's settings, or empty ones, so that settings without a matching option
    // survive. When none of the four options is given, the body's settings stay untouched, and
    // absent if the file had none.
    RequestSettingsModel settings = body.RequestSettings.value_or(RequestSettingsModel{});
    SetRequestSettings(TokenIDs, PasswordIDs, settings, CertificateIDs, CustomHeaders, AuthenticationType);
    body.RequestSettings = std::move(settings);
  }

  ML_TRY(validateFullRequestStructure(&body));
  return body;
}

namespace {

// Keeps a shared hold on the filesystem and makes a new request for every call, so requests share
// no recorded options.
class instantTestRequestBuilderImpl : public InstantTestRequestBuilder {
 public:
  explicit instantTestRequestBuilderImpl(std::shared_ptr<io::Filesystem> filesystem)
      : filesystem_(std::move(filesystem)) {}

  Result<std::shared_ptr<InstantTestRequest>> FromFlags(const flags::instanttest::TestRunFlags& options) override {
    auto request = std::make_shared<instantTestRequestImpl>();
    // An empty path is still a path: it fails as a missing file rather than
    // silently building a request without the file the user asked for.
    if (options.FromFile) {
      // A read failure returns here, before any option is recorded, and the caller gets no
      // request.
      ML_ASSIGN_OR_RETURN(std::string content, io::ReadDefinitionFile(*filesystem_, *options.FromFile));
      types::SecretString secret(std::move(content));
      request->FromFileContent = types::Value<types::SecretString>(std::move(secret), true);
    }
    // Options that were not given stay unset in the request, which is how the build methods know
    // to leave the file's value alone.
    types::SetIfGiven(options.TestID, request->TestID);
    types::SetIfGiven(options.NodeIDs, request->NodeIDs);
    types::SetIfGiven(options.TestType, request->TestType);
    types::SetIfGiven(options.MonitorType, request->MonitorType);
    types::SetIfGiven(options.TestScript, request->TestScript);
    types::SetIfGiven(options.TokenIDs, request->TokenIDs);
    types::SetIfGiven(options.AuthenticationType, request->AuthenticationType);
    types::SetIfGiven(options.PasswordIDs, request->PasswordIDs);
    types::SetIfGiven(options.CertificateIDs, request->CertificateIDs);
    types::SetIfGiven(options.CustomHeaders, request->CustomHeaders);
    return std::shared_ptr<InstantTestRequest>(std::move(request));
  }

 private:
  std::shared_ptr<io::Filesystem> filesystem_;
};

}  // namespace

std::shared_ptr<InstantTestRequestBuilder> NewInstantTestRequestBuilder(std::shared_ptr<io::Filesystem> filesystem) {
  return std::make_shared<instantTestRequestBuilderImpl>(std::move(filesystem));
}

}  // namespace ml::builder::instanttest
