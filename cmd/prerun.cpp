#include "cmd/prerun.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>

#include "apiclient/http.h"
#include "cmd/answer_limits.h"
#include "cmd/root.h"
#include "cmd/servers.h"
#include "cmd/settings.h"
#include "internal/api/client_provider.h"
#include "internal/flags/store.h"
#include "internal/flags/unknown_keys.h"
#include "internal/fmtx/sprintf.h"
#include "internal/httpx/safe_log_round_tripper.h"
#include "internal/log/logger.h"
#include "internal/log/secret_mask.h"
#include "internal/types/input_errors.h"

namespace ml::cmd {
namespace {

constexpr const char* kCompleteRequest = "__complete";
constexpr const char* kTokenFlag = "api-token";

// Matches the command by its own name or by its full path, "marrowlake-cli __complete" for the
// root built in this program.
bool IsCompletionRequest(cli::Command& command) {
  return command.Name() == kCompleteRequest ||
         command.CommandPath() == fmtx::Sprintf("%s %s", command.Root()->Name(), kCompleteRequest);
}

}  // namespace

Status initConfig(cli::Command& command) {
  // Read from the flag itself, since this value decides which file the store loads. A missing flag
  // or one without a value counts as no file.
  cli::Flag* flag = command.LookupFlag("config-file");
  std::string path = flag != nullptr && flag->value ? flag->value->String() : std::string();
  if (path.empty()) return Status::Ok();
  flags::Store().SetConfigFile(path);
  Status read = flags::Store().ReadInConfig();
  if (!read.ok()) {
    return types::NewInputError(&command, fmtx::Sprintf("error reading config file: %v", read.error()), true);
  }
  return Status::Ok();
}

void warnUnknownConfigKeys(cli::Command& command) {
  const std::string& path = flags::Store().ConfigFile();
  if (path.empty() || flags::UnknownFileKeys(flags::Store()).empty()) return;
  // The commands this run did not build have not bound their keys yet; only
  // a key that looks unknown pays for building them.
  command.Root()->BuildTree();
  // Asked a second time because building the tree lets more commands bind their keys; a key that
  // one of them claims no longer draws a warning.
  for (const flags::UnknownKey& unknown : flags::UnknownFileKeys(flags::Store())) {
    if (unknown.suggestion.empty()) {
      log::Warn("unknown key %q in config file %q is ignored", unknown.key, path);
    } else {
      log::Warn("unknown key %q in config file %q is ignored; did you mean %q?", unknown.key, path, unknown.suggestion);
    }
  }
}

Status parseAndSetOutputFormat(cli::Command& command) {
  std::string text = flags::Store().GetString("output-format");
  // With no text the format already in Settings stays as it is.
  if (text.empty()) return Status::Ok();
  Result<enums::FormatterType> format = enums::ParseFormatterType(text);
  if (!format.ok()) {
    return types::NewInputError(&command, fmtx::Sprintf("invalid output format '%s': %v", text, format.error()), true);
  }
  Settings().output_format = *format;
  log::Debug("Using output format: %s", format->String());
  return Status::Ok();
}

Result<Context> setupAPIClientContext(cli::Command& command, std::shared_ptr<apiclient::Configuration> cfg) {
  Settings().api_token = types::SecretString(flags::Store().GetString(kTokenFlag));
  if (Settings().api_token.IsNullOrEmpty()) {
    return types::NewInputError(
        &command,
        fmtx::Sprintf("the API token must be set via --%s or the 'MARROWLAKE_API_TOKEN' environment variable",
                      kTokenFlag),
        true);
  }
  // Sent as it stands the token would break its header, and the request would
  // fail only once it goes out. A line feed at its end is the usual slip: a
  // variable filled from a file, or a value copied with its line. The token
  // itself is never shown.
  if (apiclient::HoldsControlCharacter(Settings().api_token.Value())) {
    return types::NewInputError(
        &command,
        "the API token holds a line break or another control character (a line feed at its end?); give it without",
        true);
  }
  Result<Context> ctx = api::SetNewAPIContext(command.GetContext(), Settings().api_token, std::move(cfg));
  if (!ctx.ok()) {
    return types::NewInputError(&command, fmtx::Sprintf("failed to set API client in context: %v", ctx.error()), true);
  }
  return ctx;
}

Status preRunCommand(cli::Command& command, const std::vector<std::string>&) {
  // Completion leaves before the file, the token and the server are looked at, so it works without
  // a token or with a configuration file that cannot be read.
  if (IsCompletionRequest(command)) {
    // The candidates are the command's result, so they belong on standard output.
    command.Root()->SetOut(&std::cout);
    return Status::Ok();
  }
  ML_TRY(initConfig(command));
  // Known for good now, from the option, the variable or the file; from
  // here on no line on standard error shows it.
  log::Secrets().Add(flags::Store().GetString(kTokenFlag));

  // A count beyond int saturates: cut to 32 bits it could come out as 0 or 2.
  Settings().verbosity = static_cast<int>(std::clamp<int64_t>(
      flags::Store().GetInt("verbose"), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  // The verbosity may come from the configuration file, so this cannot move above initConfig.
  log::ConfigureLogging(Settings().verbosity);
  log::Trace("Starting command pre-run setup");
  warnUnknownConfigKeys(command);

  // determineServerConfigurations takes the environment from Settings, not from the store, so this
  // has to be set before it is called.
  Settings().environment = flags::Store().GetString("env");
  std::shared_ptr<apiclient::Configuration> cfg = apiclient::NewConfiguration();

  ML_TRY(parseAndSetOutputFormat(command));
  Settings().output_fields = flags::Store().GetStringSlice("output-fields");
  log::Debug("Using output fields: %v", Settings().output_fields);

  ML_ASSIGN_OR_RETURN(cfg->Servers, determineServerConfigurations(command));
  cfg->UserAgent = fmtx::Sprintf("Marrowlake-CLI/%s", kVersion);
  ML_ASSIGN_OR_RETURN(httpx::AnswerLimits limits, parseAnswerLimits(command));
  // True from -vv upwards: a verbosity of 1 passes false, 2 passes true. The limits must have been
  // parsed by now, as the client takes them when it is made.
  cfg->HTTPClient = httpx::NewSafeLogClient(Settings().verbosity > 1, limits);

  ML_ASSIGN_OR_RETURN(Context ctx, setupAPIClientContext(command, cfg));
  // The same limits that built the client also travel in the context. This is the last step that
  // can change the command, so an error above returns before its context is replaced.
  command.SetContext(httpx::WithAnswerLimits(ctx, limits));
  log::Trace("Command pre-run setup complete");
  return Status::Ok();
}

}  // namespace ml::cmd
