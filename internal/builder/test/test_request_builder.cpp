/*
 * Gathers the given options, and the text of a definition file if one is named, into a
 * testRequestImpl. The file is read first, and a problem with it ends the call before any option
 * is copied. Nothing here parses the text or compares it with the options; both reach the request
 * side by side, each option field marked set only when its option was given.
 */
#include "internal/builder/test/test_request_builder.h"

#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"

namespace ml::builder::test {
namespace {

// No default is written for an absent option, so the field's set mark still shows what was given.
template <class T>
void CopyIfGiven(const std::optional<T>& option, types::Value<T>& field) {
  if (option.has_value()) field.Set(*option);
}

}  // namespace

Result<std::shared_ptr<TestRequest>> TestRequestBuilderImpl::FromFlags(const flags::test::TestCreateFlags& options) {
  auto request = std::make_shared<testRequestImpl>(clock_);
  if (options.FromFile.has_value()) {
    const std::string& path = *options.FromFile;
    log::Info("Reading test definition from file: %s", path);
    // Tested apart from the read so that a wrong path gets its own message.
    if (!filesystem_->FileExists(path)) return Error::New(fmtx::Sprintf("specified file does not exist: %s", path));
    Result<std::string> content = filesystem_->ReadAllText(path);
    if (!content.ok()) {
      return Error::New(fmtx::Sprintf("failed to read specified file: %s", content.error().Message()));
    }
    log::Info("Successfully read test definition from file");
    // The log lines name the path but not the text, which may hold passwords and is therefore
    // wrapped in a SecretString.
    request->FromFileContent.Set(types::SecretString(std::move(content).value()));
  }

  CopyIfGiven(options.TestType, request->TestType);
  CopyIfGiven(options.MonitorType, request->MonitorType);
  CopyIfGiven(options.TestName, request->TestName);
  CopyIfGiven(options.DivisionID, request->DivisionID);
  CopyIfGiven(options.ProductID, request->ProductID);
  CopyIfGiven(options.TestDescription, request->TestDescription);
  CopyIfGiven(options.TestScript, request->TestScript);
  CopyIfGiven(options.FolderID, request->FolderID);
  CopyIfGiven(options.StartTime, request->StartTime);
  CopyIfGiven(options.EndTime, request->EndTime);
  CopyIfGiven(options.Status, request->Status);

  CopyIfGiven(options.AuthenticationType, request->AuthenticationType);
  CopyIfGiven(options.TokenIDs, request->TokenIDs);
  CopyIfGiven(options.PasswordIDs, request->PasswordIDs);
  CopyIfGiven(options.CertificateIDs, request->CertificateIDs);
  CopyIfGiven(options.CustomHeaders, request->CustomHeaders);
  return std::shared_ptr<TestRequest>(std::move(request));
}

std::shared_ptr<TestRequestBuilder> NewTestRequestBuilder(std::shared_ptr<io::Filesystem> filesystem,
                                                          std::shared_ptr<timex::Clock> clock) {
  return std::make_shared<TestRequestBuilderImpl>(std::move(filesystem), std::move(clock));
}

}  // namespace ml::builder::test
