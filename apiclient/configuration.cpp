/*
 * Picks the base URL for one operation and turns the override values found in a context into a
 * server index and a set of placeholder values. ServerURLWithContext chooses the server list, then
 * the index, then the variables, and leaves the range check, the check of allowed values and the
 * filling of placeholders to ServerConfigurations::URL. At each of these steps an entry for the
 * operation goes before the general one. A context value of the wrong type ends the lookup with an
 * error that names the type through TypeNameOf.
 */
#include "apiclient/configuration.h"

#include <algorithm>
#include <cstdint>

#include "internal/fmtx/sprintf.h"

namespace ml::apiclient {

namespace {

using Variables = std::map<std::string, std::string>;

// The search resumes after the inserted text, so a value that itself contains `from` is not
// expanded again and the loop ends. `from` must not be empty; the callers here pass at least the
// two braces.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

std::string ContextKeyString(const ContextKey& key) { return "auth " + key.text; }

// The tests compare exact types and the first match gives the name: where int32_t is int, such a
// value prints as "int" because that test comes first. An empty std::any has the type void,
// matches none of them and ends as "<nil>". Other types give the implementation's own name, which
// differs between compilers.
std::string TypeNameOf(const std::any& value) {
  const std::type_info& t = value.type();
  if (t == typeid(std::string)) return "string";
  if (t == typeid(const char*)) return "string";
  if (t == typeid(int)) return "int";
  if (t == typeid(int64_t)) return "int64";
  if (t == typeid(int32_t)) return "int32";
  if (t == typeid(unsigned)) return "uint";
  if (t == typeid(uint64_t)) return "uint64";
  if (t == typeid(bool)) return "bool";
  if (t == typeid(double)) return "float64";
  if (t == typeid(float)) return "float32";
  if (t == typeid(std::map<std::string, int>)) return "map[string]int";
  if (t == typeid(Variables)) return "map[string]string";
  if (t == typeid(std::map<std::string, Variables>)) return "map[string]map[string]string";
  if (t == typeid(std::vector<std::string>)) return "[]string";
  if (t == typeid(std::vector<int>)) return "[]int";
  if (!value.has_value()) return "<nil>";
  return t.name();
}

Result<std::string> ServerConfigurations::URL(int index, const Variables& variables) const {
  if (index < 0 || static_cast<size_t>(index) >= size()) {
    // The size is made signed before the subtraction, so an empty list reports -1 as its last
    // index instead of a huge unsigned number. With two servers, index 2 gives "index 2 out of
    // range 1".
    return Error::New(fmtx::Sprintf("index %v out of range %v", index, static_cast<int64_t>(size()) - 1));
  }
  const ServerConfiguration& server = (*this)[static_cast<size_t>(index)];
  std::string url = server.URL;
  // The loop runs over the variables the server declares: a given name it does not declare is
  // ignored, and a placeholder without a declaration stays in the URL as it is.
  for (const auto& [name, variable] : server.Variables) {
    auto given = variables.find(name);
    if (given != variables.end()) {
      const auto& allowed = variable.EnumValues;
      // Only given values are held against the list; a default is used without this check.
      if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), given->second) == allowed.end()) {
        return Error::New(fmtx::Sprintf("the variable %s in the server URL has invalid value %v. Must be %v", name,
                                        given->second, allowed));
      }
      ReplaceAll(url, "{" + name + "}", given->second);
    } else {
      ReplaceAll(url, "{" + name + "}", variable.DefaultValue);
    }
  }
  return url;
}

Result<std::string> Configuration::ServerURLWithContext(const Context& ctx, std::string_view endpoint) const {
  const std::string key(endpoint);
  auto op_servers = OperationServers.find(key);
  // A list registered for the operation replaces the general one entirely, even when it is empty,
  // in which case URL returns an error.
  const ServerConfigurations& servers = op_servers != OperationServers.end() ? op_servers->second : Servers;
  if (ctx.IsNull()) return servers.URL(0, {});

  int index = 0;
  bool index_found = false;
  if (const std::any* value = ctx.Lookup(ContextOperationServerIndices)) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it needs
    // the exact type: a long is not accepted where an int is expected.
    const auto* indices = std::any_cast<std::map<std::string, int>>(value);
    if (indices == nullptr) {
      return Error::New(fmtx::Sprintf("Invalid type %s should be map[string]int", TypeNameOf(*value)));
    }
    if (auto it = indices->find(key); it != indices->end()) {
      index = it->second;
      index_found = true;
    }
  }
  // Also reached when the map of indices exists but has no entry for this operation. When neither
  // value is set, the index stays 0.
  if (!index_found) {
    if (const std::any* value = ctx.Lookup(ContextServerIndex)) {
      const int* given = std::any_cast<int>(value);
      if (given == nullptr) return Error::New(fmtx::Sprintf("Invalid type %s should be int", TypeNameOf(*value)));
      index = *given;
    }
  }

  Variables variables;
  bool variables_found = false;
  if (const std::any* value = ctx.Lookup(ContextOperationServerVariables)) {
    const auto* per_operation = std::any_cast<std::map<std::string, Variables>>(value);
    if (per_operation == nullptr) {
      return Error::New(fmtx::Sprintf(
          "ctx value of ContextOperationServerVariables has invalid type %s should be map[string]map[string]string",
          TypeNameOf(*value)));
    }
    if (auto it = per_operation->find(key); it != per_operation->end()) {
      // The operation's variables are taken whole and not merged with the general ones. If the
      // operation gives only "a" and the general set gives "b", then "b" falls back to the
      // server's default.
      variables = it->second;
      variables_found = true;
    }
  }
  if (!variables_found) {
    if (const std::any* value = ctx.Lookup(ContextServerVariables)) {
      const auto* given = std::any_cast<Variables>(value);
      if (given == nullptr) {
        return Error::New(fmtx::Sprintf(
            "ctx value of ContextServerVariables has invalid type %s should be map[string]string", TypeNameOf(*value)));
      }
      variables = *given;
    }
  }
  return servers.URL(index, variables);
}

std::shared_ptr<Configuration> NewConfiguration() {
  auto cfg = std::make_shared<Configuration>();
  cfg->UserAgent = "Marrowlake-API-Client/4.0.0/cpp";
  // The single server has no variables and its URL is only a path, without scheme or host.
  // HTTPClient stays null here.
  cfg->Servers = ServerConfigurations{ServerConfiguration{"/api", "No description provided", {}}};
  return cfg;
}

}  // namespace ml::apiclient
