// Keeps the API client and the API token in the command's context, where the
// adapters find them.
#pragma once

#include <memory>

#include "apiclient/client.h"
#include "apiclient/configuration.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/types/secret_string.h"

namespace ml::api {

// Distinct from the API client library's own keys.
inline const ContextKey kAPIClientContextKey{"api", "apiClient"};

class APIClientProvider {
 public:
  virtual ~APIClientProvider() = default;
  virtual Result<std::shared_ptr<apiclient::APIClient>> GetAPIClient(const Context& ctx) const = 0;
  // A context holding the token (for the bearer header) and a new client made from `cfg`.
  virtual Result<Context> SetNewAPIContext(const Context& ctx, const types::SecretString& token,
                                           std::shared_ptr<apiclient::Configuration> cfg) const = 0;
  virtual Result<Context> SetAPIClient(const Context& ctx, std::shared_ptr<apiclient::APIClient> client) const = 0;
};

class contextAPIClientProvider : public APIClientProvider {
 public:
  Result<std::shared_ptr<apiclient::APIClient>> GetAPIClient(const Context& ctx) const override;
  Result<Context> SetNewAPIContext(const Context& ctx, const types::SecretString& token,
                                   std::shared_ptr<apiclient::Configuration> cfg) const override;
  Result<Context> SetAPIClient(const Context& ctx, std::shared_ptr<apiclient::APIClient> client) const override;
};

std::shared_ptr<APIClientProvider> NewAPIClientProvider();

// Shorthands over a contextAPIClientProvider.
Result<std::shared_ptr<apiclient::APIClient>> GetAPIClient(const Context& ctx);
Result<Context> SetNewAPIContext(const Context& ctx, const types::SecretString& token,
                                 std::shared_ptr<apiclient::Configuration> cfg);

}  // namespace ml::api
