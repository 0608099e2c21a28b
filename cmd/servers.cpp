#include "cmd/servers.h"

#include <cstdlib>

#include "cmd/settings.h"
#include "internal/flags/store.h"
#include "internal/fmtx/sprintf.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {

Result<apiclient::ServerConfigurations> determineServerConfigurations(cli::Command& command) {
  std::string url = flags::Store().GetString("api-url");
  if (url.empty()) {
    const char* variable = std::getenv("MARROWLAKE_API_URL");
    if (variable != nullptr) url = variable;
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
  apiclient::ServerConfigurations servers;
  servers.push_back(apiclient::ServerConfiguration{url, "", {}});
  return servers;
}

}  // namespace ml::cmd
