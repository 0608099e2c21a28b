/*
 * Picks the one server address the API client will use: the store's "api-url" first, then the
 * variable, then the address that belongs to the chosen environment.
 */
#include "cmd/servers.h"

#include "cmd/secrets.h"
#include "cmd/settings.h"
#include "internal/flags/environment.h"
#include "internal/flags/store.h"
#include "internal/fmtx/sprintf.h"
#include "internal/log/secret_mask.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {

Result<apiclient::ServerConfigurations> determineServerConfigurations(cli::Command& command) {
  std::string url = flags::Store().GetString("api-url");
  if (url.empty()) {
    url = flags::LookupVariable(kAPIURLVariable).value_or("");
  }
  if (url.empty()) {
    // Filled in by preRunCommand beforehand. An empty name counts as prod, and an unknown one
    // matters only when no address was given.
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
  // Repeated here because an address from the configuration file never passed through
  // HoldEnvironmentSecrets.
  log::Secrets().AddURLCredentials(url);
  apiclient::ServerConfigurations servers;
  servers.push_back(apiclient::ServerConfiguration{url, "", {}});
  return servers;
}

}  // namespace ml::cmd
