// The program's view of its environment variables. A secret that comes from
// the environment is taken out of it once, before anything else runs: jq
// queries that read the environment ($ENV, env) and any process started
// later never see it, while the option it feeds still finds it here.
#pragma once

#include <optional>
#include <string>

namespace ml::flags {

// Removes the variable from the process environment and keeps its value for
// LookupVariable. Returns that value; nullopt when the variable was not set.
std::optional<std::string> HoldVariable(const std::string& name);

// The held value, else the environment's; nullopt when neither has one.
std::optional<std::string> LookupVariable(const std::string& name);

}  // namespace ml::flags
