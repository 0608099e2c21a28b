// The request settings shared by the scheduled-test and instant-test request
// builders: authentication, tokens, certificates and custom headers.
#pragma once

#include <string>
#include <vector>

#include "apiclient/models.h"
#include "internal/enums/authentication_type.h"
#include "internal/types/custom_header_map.h"
#include "internal/types/int.h"
#include "internal/types/value.h"

namespace ml::builder {

using RequestSettings = apiclient::MarrowlakeTarnwickRESTCommonResponseV20RequestSettingsAPIModel;

// Changes `settings` in place; only the given inputs touch it, and each given
// list replaces the settings' list. The authentication is touched only when
// password IDs are given (the authentication type alone does nothing). The
// ID lists go into 32-bit fields: callers check them first with
// CheckRequestSettingIDs.
void SetRequestSettings(const types::Value<std::vector<types::Int>>& token_ids,
                        const types::Value<std::vector<types::Int>>& password_ids, RequestSettings& settings,
                        const types::Value<std::vector<types::Int>>& certificate_ids,
                        const types::Value<types::CustomHeaderMap>& custom_headers,
                        const types::Value<enums::AuthenticationType>& authentication_type);

// The issues of ID lists that do not fit the settings' 32-bit fields.
void CheckRequestSettingIDs(const types::Value<std::vector<types::Int>>& token_ids,
                            const types::Value<std::vector<types::Int>>& password_ids,
                            const types::Value<std::vector<types::Int>>& certificate_ids,
                            std::vector<std::string>& issues);

// One header record per entry, each of the "custom" header type (ID 11); no
// list at all for an empty map.
std::optional<std::vector<apiclient::MarrowlakeTarnwickRESTCommonResponseV20HttpRequestHeaderAPIModel>>
makeHTTPRequestHeaderAPIModels(const types::CustomHeaderMap& headers);

}  // namespace ml::builder
