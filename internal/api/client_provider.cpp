/*
 * Puts the API client and token into a context and reads the client back out. The setters leave
 * the given context alone and return a new one, which the caller must pass on. GetAPIClient finds
 * a client only after one of them has stored it under kAPIClientContextKey. The provider has no
 * fields, so the free functions can work through a temporary one.
 */
#include "internal/api/client_provider.h"

namespace ml::api {

Result<std::shared_ptr<apiclient::APIClient>> contextAPIClientProvider::GetAPIClient(const Context& ctx) const {
  const auto* client = ctx.Value<std::shared_ptr<apiclient::APIClient>>(kAPIClientContextKey);
  // A stored null pointer counts as no client, since SetAPIClient stores its argument unchecked.
  if (client == nullptr || *client == nullptr) return Error::New("API client not found in context");
  return *client;
}

Result<Context> contextAPIClientProvider::SetNewAPIContext(const Context& ctx, const types::SecretString& token,
                                                           std::shared_ptr<apiclient::Configuration> cfg) const {
  if (ctx.IsNull()) return Error::New("context is nil");
  // The client is added to with_token, not to ctx, so the result holds both values.
  Context with_token = ctx.WithValue(apiclient::ContextAccessToken, token.Value());
  return with_token.WithValue(kAPIClientContextKey, apiclient::NewAPIClient(std::move(cfg)));
}

Result<Context> contextAPIClientProvider::SetAPIClient(const Context& ctx,
                                                       std::shared_ptr<apiclient::APIClient> client) const {
  if (ctx.IsNull()) return Error::New("context is nil");
  return ctx.WithValue(kAPIClientContextKey, std::move(client));
}

std::shared_ptr<APIClientProvider> NewAPIClientProvider() { return std::make_shared<contextAPIClientProvider>(); }

Result<std::shared_ptr<apiclient::APIClient>> GetAPIClient(const Context& ctx) {
  return contextAPIClientProvider().GetAPIClient(ctx);
}

Result<Context> SetNewAPIContext(const Context& ctx, const types::SecretString& token,
                                 std::shared_ptr<apiclient::Configuration> cfg) {
  return contextAPIClientProvider().SetNewAPIContext(ctx, token, std::move(cfg));
}

}  // namespace ml::api
