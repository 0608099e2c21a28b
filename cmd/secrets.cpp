/*
 * Gathers the credentials held in the environment into the log's secret mask: the token whole, the
 * API URL and the proxy settings for their user information. Main calls it before any other step.
 */
#include "cmd/secrets.h"

#include <optional>
#include <string>

#include "internal/flags/environment.h"
#include "internal/log/secret_mask.h"

namespace ml::cmd {

void HoldEnvironmentSecrets() {
  if (std::optional<std::string> token = flags::HoldVariable(kTokenVariable)) log::Secrets().Add(*token);
  std::optional<std::string> url = flags::LookupVariable(kAPIURLVariable);
  if (url && log::HasURLCredentials(*url)) {
    // The value is already in url, so the result is dropped; a URL without credentials never gets
    // here and stays in the environment.
    flags::HoldVariable(kAPIURLVariable);
    log::Secrets().AddURLCredentials(*url);
  }
  for (const char* name : kProxyVariables) {
    std::optional<std::string> proxy = flags::LookupVariable(name);
    if (!proxy) continue;
    // A proxy without a scheme is taken as http://, credentials and all.
    log::Secrets().AddURLCredentials(proxy->find("://") == std::string::npos ? "http://" + *proxy : *proxy);
  }
}

}  // namespace ml::cmd
