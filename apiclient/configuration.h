// The API client's configuration: servers, headers, user agent and the HTTP
// client, and the choice of a base URL for one operation.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/http.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::apiclient {

// Context keys the client reads. Values: text; int; std::map<std::string, int>;
// std::map<std::string, std::string>; std::map<std::string, std::map<std::string, std::string>>.
inline const ContextKey ContextAccessToken{"apiclient", "accesstoken"};
inline const ContextKey ContextServerIndex{"apiclient", "serverIndex"};
inline const ContextKey ContextOperationServerIndices{"apiclient", "serverOperationIndices"};
inline const ContextKey ContextServerVariables{"apiclient", "serverVariables"};
inline const ContextKey ContextOperationServerVariables{"apiclient", "serverOperationVariables"};

// How a key prints: "auth " and its text.
std::string ContextKeyString(const ContextKey& key);

struct ServerVariable {
  std::string Description;
  std::string DefaultValue;
  std::vector<std::string> EnumValues;  // empty: any value
};

struct ServerConfiguration {
  std::string URL;  // may hold {name} placeholders
  std::string Description;
  std::map<std::string, ServerVariable> Variables;
};

class ServerConfigurations : public std::vector<ServerConfiguration> {
 public:
  using std::vector<ServerConfiguration>::vector;

  // The URL of server `index` with its placeholders filled from `variables`
  // or the variables' defaults.
  Result<std::string> URL(int index, const std::map<std::string, std::string>& variables) const;
};

struct Configuration {
  std::string Host;    // when set, replaces the host of every request URL
  std::string Scheme;  // when set, replaces the scheme of every request URL
  std::map<std::string, std::string> DefaultHeader;
  std::string UserAgent;
  bool Debug = false;
  ServerConfigurations Servers;
  std::map<std::string, ServerConfigurations> OperationServers;
  std::shared_ptr<HttpClient> HTTPClient;

  void AddDefaultHeader(std::string key, std::string value) { DefaultHeader[std::move(key)] = std::move(value); }

  // The base URL for the operation `endpoint` (for example
  // "TestAPIService.V4TestsTestIdsGet"), honouring the server index and
  // variable overrides found in the context.
  Result<std::string> ServerURLWithContext(const Context& ctx, std::string_view endpoint) const;
};

std::shared_ptr<Configuration> NewConfiguration();

// The name of a context value's type as the error texts show it ("string", "int", ...).
std::string TypeNameOf(const std::any& value);

}  // namespace ml::apiclient
