// The request settings shared by the scheduled-test and instant-test request
// builders: authentication, tokens, certificates and custom headers.
#pragma once

#include <vector>

#include "apiclient/models.h"
#include "internal/enums/authentication_type.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/value.h"

namespace ml::builder {

using RequestSettings = apiclient::MarrowlakeTarnwickRESTCommonResponseV20RequestSettingsAPIModel;

// Changes `settings` in place; only the given inputs touch it, and each given
// list replaces the settings' list. The authentication is touched only when
// password IDs are given (the authentication type alone does nothing).
void SetRequestSettings(const types::Value<std::vector<int>>& token_ids,
                        const types::Value<std::vector<int>>& password_ids, RequestSettings& settings,
                        const types::Value<std::vector<int>>& certificate_ids,
                        const types::Value<types::CustomHeaderMap>& custom_headers,
                        const types::Value<enums::AuthenticationType>& authentication_type);

// One header record per entry, each of the "custom" header type (ID 11); no
// list at all for an empty map.
std::optional<std::vector<apiclient::MarrowlakeTarnwickRESTCommonResponseV20HttpRequestHeaderAPIModel>>
makeHTTPRequestHeaderAPIModels(const types::CustomHeaderMap& headers);

}  // namespace ml::builder
