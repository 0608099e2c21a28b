/*
 * Holds the token variable whenever it is set, but the address variable only if it carries
 * credentials, and gives what it finds to the log mask.
 */
#include "cmd/secrets.h"

#include "internal/flags/environment.h"
#include "internal/log/secret_mask.h"

namespace ml::cmd {

void HoldEnvironmentSecrets() {
  if (std::optional<std::string> token = flags::HoldVariable(kTokenVariable)) log::Secrets().Add(*token);
  std::optional<std::string> url = flags::LookupVariable(kAPIURLVariable);
  if (url && log::HasURLCredentials(*url)) {
    flags::HoldVariable(kAPIURLVariable);
    log::Secrets().AddURLCredentials(*url);
  }
}

}  // namespace ml::cmd
