/*
 * Collects the options of one `test create` into a testRequestImpl, setting a field only when its
 * option was given, so the request can later tell a given zero or empty string from an absent
 * option. A named definition file is read here but only stored as text: parsing it, laying the
 * options over it and checking the result wait for BuildScheduledTestRequest.
 */
#include "internal/builder/scheduledtest/request_builder.h"

#include "internal/io/definition_file.h"

namespace ml::builder::scheduledtest {
namespace {

// Leaves the field unset for an absent option; at build time an unset field keeps the file's
// value.
template <class T>
void CopyIfGiven(const std::optional<T>& option, types::Value<T>& field) {
  if (option.has_value()) field.Set(*option);
}

}  // namespace

Result<std::shared_ptr<TestRequest>> TestRequestBuilderImpl::FromFlags(
    const flags::scheduledtest::TestCreateFlags& options) {
  auto request = std::make_shared<testRequestImpl>(clock_);
  if (options.FromFile.has_value()) {
    // A failed read returns its error at once, before any option is copied.
    ML_ASSIGN_OR_RETURN(std::string content, io::ReadDefinitionFile(*filesystem_, *options.FromFile));
    request->FromFileContent.Set(types::SecretString(std::move(content)));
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

}  // namespace ml::builder::scheduledtest
