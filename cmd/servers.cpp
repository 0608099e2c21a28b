#include "cmd/servers.h"

#include <string_view>

#include "cmd/secrets.h"
#include "cmd/settings.h"
#include "internal/flags/environment.h"
#include "internal/flags/store.h"
#include "internal/fmtx/sprintf.h"
#include "internal/log/secret_mask.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {

namespace {

// Every request's path is added to the end of the base URL, so a query or a
// fragment in it would swallow that path ("/api?x=1" asks for "/api?x=1/v4/tests").
// The URL itself is not shown: a query may carry a key of its own.
Status checkBaseURL(cli::Command& command, std::string_view url) {
  const size_t at = url.find_first_of("?#");
  if (at == std::string_view::npos) return Status::Ok();
  const char* part = url[at] == '?' ? "a query (\"?\")" : "a fragment (\"#\")";
  return types::NewInputError(
      &command,
      fmtx::Sprintf("the API URL must not have %s; give the base URL alone, such as %s", part, kProductionAPIURL),
      true);
}

}  // namespace

Result<apiclient::ServerConfigurations> determineServerConfigurations(cli::Command& command) {
  std::string url = flags::Store().GetString("api-url");
  if (url.empty()) {
    url = flags::LookupVariable(kAPIURLVariable).value_or("");
  }
  if (url.empty()) {
    const std::string& environment = Settings().environment;
    if (environment == "prod" || environment.empty()) {
      url = kProductionAPIURL;
    } else if (environment == "stage") {
      url = kStageAPIURL;
    } else if (environment == "qa") {
      url = kQAAPIURL;
    } else {
      return types::NewInputError(&command, fmtx::Sprintf("unknown environment: '%s'", environment), true);
    }
  }
  log::Secrets().AddURLCredentials(url);
  ML_TRY(checkBaseURL(command, url));
  apiclient::ServerConfigurations servers;
  servers.push_back(apiclient::ServerConfiguration{url, "", {}});
  return servers;
}

}  // namespace ml::cmd
