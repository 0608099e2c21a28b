/*
 * Ties one command option to the configuration store under a "type.name" key: first the option,
 * then its environment variable, then its default. The first failing step ends the work.
 */
#include "internal/flags/binder.h"

namespace ml::flags::detail {

cli::Flag* LookupOwnFlag(cli::Command& command, std::string_view name) {
  // A local option wins over a persistent one of the same name.
  if (cli::Flag* flag = command.LocalFlags().Lookup(name)) return flag;
  return command.PersistentFlags().Lookup(name);
}

Status BindFlagToConfig(cli::Command& command, const std::string& type_name, const FlagConfig& config) {
  const std::string key = type_name + "." + config.name;
  Status bound = Store().BindFlag(key, LookupOwnFlag(command, config.name));
  if (!bound.ok()) return fmtx::Wrapf("failed to bind flag %s: %w", config.name, bound.error());
  if (!config.envVar.empty()) {
    Status env = Store().BindEnv(key, config.envVar);
    if (!env.ok()) return fmtx::Wrapf("failed to bind env var %s: %w", config.envVar, env.error());
  }
  // An empty default counts as none and is not entered.
  if (!config.defaultVal.empty()) Store().SetDefault(key, std::string_view(config.defaultVal));
  return Status::Ok();
}

}  // namespace ml::flags::detail
