// Where the API is: an explicit URL, or the base URL of the named environment.
#pragma once

#include "apiclient/configuration.h"
#include "internal/cli/command.h"
#include "internal/errors/error.h"

namespace ml::cmd {

// Deployment settings: the API base URL of each environment.
inline constexpr const char* kProductionAPIURL = "https://api.marrowlake.example/api";
inline constexpr const char* kStageAPIURL = "https://api.stage.marrowlake.example/api";
inline constexpr const char* kQAAPIURL = "https://api.qa.marrowlake.example/api";

// One server: the "api-url" setting (store, then MARROWLAKE_API_URL) when
// given, else the URL of the environment name in the settings.
Result<apiclient::ServerConfigurations> determineServerConfigurations(cli::Command& command);

}  // namespace ml::cmd
