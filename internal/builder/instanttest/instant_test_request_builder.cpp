/*
 * Records the given `test run` options in a new instantTestRequestImpl and reads the definition
 * file if one is named. Nothing is parsed or combined here: the request does that later, when one
 * of its bodies is built. The only failure that can come from here is that of reading the file.
 */
#include "internal/builder/instanttest/instant_test_request_builder.h"

#include <utility>

#include "internal/builder/instanttest/instant_test_request_impl.h"
#include "internal/io/definition_file.h"

namespace ml::builder::instanttest {
namespace {

// An option that was not given leaves the field unset, while one given as 0 or as an empty list is
// still marked set. The request relies on this difference to decide which parts of the file's
// definition to replace.
template <class T>
void copyIfPresent(const std::optional<T>& option, types::Value<T>& field) {
  if (option) field = types::Value<T>(*option, true);
}

class instantTestRequestBuilderImpl : public InstantTestRequestBuilder {
 public:
  explicit instantTestRequestBuilderImpl(std::shared_ptr<io::Filesystem> filesystem)
      : filesystem_(std::move(filesystem)) {}

  Result<std::shared_ptr<InstantTestRequest>> FromFlags(const flags::instanttest::TestRunFlags& options) override {
    auto request = std::make_shared<instantTestRequestImpl>();
    // An empty path is still a path: it fails as a missing file rather than
    // silently building a request without the file the user asked for.
    if (options.FromFile) {
      // A read error ends FromFlags at once, and the half-filled request is discarded.
      ML_ASSIGN_OR_RETURN(std::string content, io::ReadDefinitionFile(*filesystem_, *options.FromFile));
      // The text is moved, not copied, into the secret and then into the request, so no second
      // copy of the file is made here.
      types::SecretString secret(std::move(content));
      request->FromFileContent = types::Value<types::SecretString>(std::move(secret), true);
    }
    copyIfPresent(options.TestID, request->TestID);
    copyIfPresent(options.NodeIDs, request->NodeIDs);
    copyIfPresent(options.TestType, request->TestType);
    copyIfPresent(options.MonitorType, request->MonitorType);
    copyIfPresent(options.TestScript, request->TestScript);
    copyIfPresent(options.TokenIDs, request->TokenIDs);
    copyIfPresent(options.AuthenticationType, request->AuthenticationType);
    copyIfPresent(options.PasswordIDs, request->PasswordIDs);
    copyIfPresent(options.CertificateIDs, request->CertificateIDs);
    copyIfPresent(options.CustomHeaders, request->CustomHeaders);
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
