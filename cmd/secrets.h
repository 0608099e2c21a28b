// The program's secrets that come from the environment: read once, before
// anything else runs, and taken out of the environment; standard error masks
// them from then on.
#pragma once

namespace ml::cmd {

inline constexpr const char* kTokenVariable = "MARROWLAKE_API_TOKEN";
// Secret only when it carries user information (user:password@).
inline constexpr const char* kAPIURLVariable = "MARROWLAKE_API_URL";
// The proxy settings the HTTP library reads, in both spellings; their
// user:password@ is masked, for the library quotes a proxy it cannot use in
// its error. They stay in the environment, where the library looks for them.
inline constexpr const char* kProxyVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                  "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};

void HoldEnvironmentSecrets();

}  // namespace ml::cmd
