// The program's secrets that come from the environment: read once, before
// anything else runs, and taken out of the environment; standard error masks
// them from then on.
#pragma once

namespace ml::cmd {

inline constexpr const char* kTokenVariable = "MARROWLAKE_API_TOKEN";
// Secret only when it carries user information (user:password@).
inline constexpr const char* kAPIURLVariable = "MARROWLAKE_API_URL";

void HoldEnvironmentSecrets();

}  // namespace ml::cmd
