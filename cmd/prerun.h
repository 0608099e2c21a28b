// The root's pre-run: configuration file, logging, output settings, server
// and the API client, in that order, before any command's handler.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apiclient/configuration.h"
#include "internal/cli/command.h"
#include "internal/errors/error.h"

namespace ml::cmd {

Status preRunCommand(cli::Command& command, const std::vector<std::string>& args);

// Reads the file named by --config-file into the configuration store.
Status initConfig(cli::Command& command);
// Warns about each key of the configuration file that no option or setting reads.
void warnUnknownConfigKeys(cli::Command& command);
// Sets the output format from the "output-format" setting when there is one.
Status parseAndSetOutputFormat(cli::Command& command);
// Stores the token and a new API client in the command's context and returns that context.
Result<Context> setupAPIClientContext(cli::Command& command, std::shared_ptr<apiclient::Configuration> cfg);

}  // namespace ml::cmd
