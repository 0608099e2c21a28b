#include "internal/builder/scheduledtest/request_builder.h"

#include <cstdint>
#include <utility>

#include "apiclient/model/decode_text.h"
#include "internal/builder/request_settings.h"
#include "internal/enums/backend_conversions.h"
#include "internal/fmtx/sprintf.h"
#include "internal/io/definition_file.h"
#include "internal/jsonx/dom_canonical.h"
#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/value.h"
#include "internal/types/input_errors.h"
#include "internal/types/int32_fit.h"

namespace ml::builder::scheduledtest {
namespace {

// Every property the model requires, so a hand-written file may leave them out.
jsonx::Value DefinitionSkeleton(const timex::Clock& clock) {
  return jsonx::Value::MakeObject({
      {"divisionId", jsonx::Value::Number(0)},
      {"productId", jsonx::Value::Number(0)},
      {"name", jsonx::Value::String("")},
      {"testType", jsonx::Value::MakeObject()},
      {"monitor", jsonx::Value::MakeObject()},
      {"testRequestData", jsonx::Value::MakeObject({{"testId", jsonx::Value::Number(0)}})},
      {"startTime", jsonx::Value::String(timex::Now(clock).String())},
      {"status", jsonx::Value::MakeObject()},
  });
}

}  // namespace

// A file value always wins; the skeleton only fills what is missing, also
// inside nested objects.
Status mergeDefaults(jsonx::DomElement file, const jsonx::Value& skeleton, std::string& out) {
  const std::vector<jsonx::DomMember> present = jsonx::SortedMembers(file);
  const jsonx::Value::Object& fallback = skeleton.AsObject();
  auto next_present = present.begin();
  auto next_fallback = fallback.begin();
  out += '{';
  bool first = true;
  auto key = [&out, &first](std::string_view name) {
    if (!first) out += ',';
    first = false;
    jsonx::WriteString(name, out);
    out += ':';
  };
  while (next_present != present.end() || next_fallback != fallback.end()) {
    const bool take_present = next_fallback == fallback.end() ||
                              (next_present != present.end() && next_present->first <= next_fallback->first);
    if (!take_present) {
      key(next_fallback->first);
      ML_TRY(jsonx::Write(next_fallback->second, out));
      ++next_fallback;
      continue;
    }
    key(next_present->first);
    const bool both = next_fallback != fallback.end() && next_fallback->first == next_present->first;
    if (both && next_present->second.is_object() && next_fallback->second.IsObject()) {
      ML_TRY(mergeDefaults(next_present->second, next_fallback->second, out));
    } else {
      ML_TRY(jsonx::WriteDomCanonical(next_present->second, out));
    }
    if (both) ++next_fallback;
    ++next_present;
  }
  out += '}';
  return Status::Ok();
}

Result<ScheduledTestRequest> loadTestModelFromFileContent(std::string content, const timex::Clock& clock) {
  jsonx::DomElement parsed;
  Status read = jsonx::ParseDomInPlace(content, parsed);
  // The parsed document holds its own copy of the text.
  const size_t size = content.size();
  std::string().swap(content);
  if (!read.ok()) return fmtx::Wrapf("failed to parse file content: %w", read.error());
  if (!parsed.is_object()) {
    Error cause = Error::New("the definition is not a JSON object");
    return fmtx::Wrapf("failed to parse file content: %w", cause);
  }
  std::string json;
  json.reserve(size + 256);
  Status written = mergeDefaults(parsed, DefinitionSkeleton(clock), json);
  if (!written.ok()) {
    return fmtx::Wrapf("failed to marshal modified JSON: %w", written.error());
  }
  // The file's document is no longer needed; its memory goes before the
  // merged text is read into the model, and the text goes once it is parsed.
  jsonx::ReleaseParser();
  Result<ScheduledTestRequest> model = apiclient::DecodeConsuming<ScheduledTestRequest>(std::move(json));
  if (!model.ok()) {
    return fmtx::Wrapf("failed to unmarshal into model: %w", model.error());
  }
  return model;
}

std::string StripEnclosingQuotes(const std::string& text) {
  if (text.size() >= 2 &&
      ((text.front() == '"' && text.back() == '"') || (text.front() == '\'' && text.back() == '\''))) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

Status validateScheduledRequestStructure(const ScheduledTestRequest* model) {
  if (model == nullptr) return types::InputErrors(nullptr, {"the test request cannot be nil"}, false).ToError();
  std::vector<std::string> issues;
  if (!model->TestType.Id.has_value() && !model->TestType.Name.has_value()) {
    issues.emplace_back("a valid test type must be specified");
  }
  if (model->Name.empty()) issues.emplace_back("a test name must be specified");
  if (model->DivisionId == 0) issues.emplace_back("a division ID must be specified");
  if (model->ProductId == 0) issues.emplace_back("a product ID must be specified");
  if (!model->TestRequestData.has_value() || !model->TestRequestData->RequestData.IsSet()) {
    issues.emplace_back("a test script must be specified");
  }
  return types::InputErrorsOf(nullptr, std::move(issues), false);
}

void testRequestImpl::handleBasicFields(ScheduledTestRequest& model) const {
  if (TestType.IsSet()) model.TestType = enums::IdentityRecord<decltype(model.TestType)>(TestType.Get());
  if (MonitorType.IsSet()) model.Monitor = enums::IdentityRecord<decltype(model.Monitor)>(MonitorType.Get());
  if (TestName.IsSet()) model.Name = TestName.Get();
  if (TestDescription.IsSet()) model.Description.Set(TestDescription.Get());
  if (DivisionID.IsSet()) model.DivisionId = types::ToInt32(DivisionID.Get());
  if (ProductID.IsSet()) model.ProductId = types::ToInt32(ProductID.Get());
  if (FolderID.IsSet()) model.FolderId.Set(types::ToInt32(FolderID.Get()));
  if (StartTime.IsSet()) model.StartTime = StartTime.Get().String();
  if (EndTime.IsSet()) model.EndTime.Set(EndTime.Get().String());
  if (Status.IsSet()) model.Status = enums::IdentityRecord<decltype(model.Status)>(Status.Get());
}

void testRequestImpl::handleRequestSettings(ScheduledTestRequest& model) const {
  if (!TokenIDs.IsSet() && !PasswordIDs.IsSet() && !CertificateIDs.IsSet() && !CustomHeaders.IsSet()) return;
  RequestSettings settings = model.RequestSettings.value_or(RequestSettings{});
  SetRequestSettings(TokenIDs, PasswordIDs, settings, CertificateIDs, CustomHeaders, AuthenticationType);
  model.RequestSettings = std::move(settings);
}

void testRequestImpl::handleTestRequestData(ScheduledTestRequest& model) const {
  if (!TestScript.IsSet()) return;
  auto data =
      model.TestRequestData.value_or(apiclient::MarrowlakeTarnwickRESTCommonResponseV20TestTestRequestDataAPIModel{});
  data.RequestData.Set(StripEnclosingQuotes(TestScript.Get()));
  model.TestRequestData = std::move(data);
}

ml::Status testRequestImpl::checkInt32Fields() const {
  std::vector<std::string> issues;
  types::CheckFitsInt32("--division-id", DivisionID, issues);
  types::CheckFitsInt32("--product-id", ProductID, issues);
  types::CheckFitsInt32("--folder-id", FolderID, issues);
  CheckRequestSettingIDs(TokenIDs, PasswordIDs, CertificateIDs, issues);
  return types::InputErrorsOf(nullptr, std::move(issues), false);
}

Result<ScheduledTestRequest> testRequestImpl::BuildScheduledTestRequest() {
  ML_TRY(checkInt32Fields());
  ScheduledTestRequest model;
  if (FromFileContent.IsSet()) {
    ML_ASSIGN_OR_RETURN(model, loadTestModelFromFileContent(FromFileContent.Take().Take(), *clock));
  }
  // A copied definition must not name an existing test.
  if (model.Id.has_value()) model.Id = 0;
  handleBasicFields(model);
  handleRequestSettings(model);
  handleTestRequestData(model);
  ML_TRY(validateScheduledRequestStructure(&model));
  return model;
}

Result<std::shared_ptr<TestRequest>> TestRequestBuilderImpl::FromFlags(
    const flags::scheduledtest::TestCreateFlags& options) {
  auto request = std::make_shared<testRequestImpl>(clock_);
  if (options.FromFile.has_value()) {
    ML_ASSIGN_OR_RETURN(std::string content, io::ReadDefinitionFile(*filesystem_, *options.FromFile));
    request->FromFileContent.Set(types::SecretString(std::move(content)));
  }

  types::SetIfGiven(options.TestType, request->TestType);
  types::SetIfGiven(options.MonitorType, request->MonitorType);
  types::SetIfGiven(options.TestName, request->TestName);
  types::SetIfGiven(options.DivisionID, request->DivisionID);
  types::SetIfGiven(options.ProductID, request->ProductID);
  types::SetIfGiven(options.TestDescription, request->TestDescription);
  types::SetIfGiven(options.TestScript, request->TestScript);
  types::SetIfGiven(options.FolderID, request->FolderID);
  types::SetIfGiven(options.StartTime, request->StartTime);
  types::SetIfGiven(options.EndTime, request->EndTime);
  types::SetIfGiven(options.Status, request->Status);

  types::SetIfGiven(options.AuthenticationType, request->AuthenticationType);
  types::SetIfGiven(options.TokenIDs, request->TokenIDs);
  types::SetIfGiven(options.PasswordIDs, request->PasswordIDs);
  types::SetIfGiven(options.CertificateIDs, request->CertificateIDs);
  types::SetIfGiven(options.CustomHeaders, request->CustomHeaders);
  return std::shared_ptr<TestRequest>(std::move(request));
}

std::shared_ptr<TestRequestBuilder> NewTestRequestBuilder(std::shared_ptr<io::Filesystem> filesystem,
                                                          std::shared_ptr<timex::Clock> clock) {
  return std::make_shared<TestRequestBuilderImpl>(std::move(filesystem), std::move(clock));
}

}  // namespace ml::builder::scheduledtest
