/*
 * Writes the given ID lists, custom headers and authentication into a request's settings, leaving
 * the parts without a given input as they were. CheckRequestSettingIDs has to run first, since
 * SetRequestSettings narrows the IDs to 32 bits and has no way to report an error.
 */
#include "internal/builder/request_settings.h"

#include <cstdint>

#include "internal/enums/backend_conversions.h"
#include "internal/log/logger.h"
#include "internal/types/int32_fit.h"

namespace ml::builder {
namespace {

constexpr int32_t kCustomHeaderType = 11;

void setRequestAuthenticationAPIModel(RequestSettings& settings, const std::vector<types::Int>& password_ids,
                                      const types::Value<enums::AuthenticationType>& authentication_type) {
  // Works on a copy of the existing authentication, or an empty one, so fields other than the
  // password IDs and method type are kept.
  auto authentication = settings.Authentication.value_or(
      apiclient::MarrowlakeTarnwickRESTCommonResponseV20RequestAuthenticationAPIModel{});
  authentication.PasswordIds = types::ToInt32(password_ids);
  // With no type given, the method type already in the settings stays.
  if (authentication_type.IsSet()) {
    authentication.AuthenticationMethodType =
        enums::IdentityRecord<apiclient::MarrowlakeTarnwickEnumsTestAuthenticationMethodType>(
            authentication_type.Get());
  }
  settings.Authentication = std::move(authentication);
}

}  // namespace

std::optional<std::vector<apiclient::MarrowlakeTarnwickRESTCommonResponseV20HttpRequestHeaderAPIModel>>
makeHTTPRequestHeaderAPIModels(const types::CustomHeaderMap& headers) {
  // Returning no list, not an empty one, means that a given but empty map removes the headers the
  // settings held before.
  if (headers.Empty()) return std::nullopt;
  log::Debug("Setting custom headers %+v", headers);
  std::vector<apiclient::MarrowlakeTarnwickRESTCommonResponseV20HttpRequestHeaderAPIModel> list;
  for (const auto& [name, value] : headers) {
    apiclient::MarrowlakeTarnwickRESTCommonResponseV20HttpRequestHeaderAPIModel header;
    header.HeaderName.Set(name);
    header.RequestValue.Set(value);
    apiclient::MarrowlakeTarnwickEnumsTestWebRequestHeaderType type;
    // The header type is identified by its ID alone; its name is left unset.
    type.Id = kCustomHeaderType;
    header.RequestHeaderType = type;
    list.push_back(std::move(header));
  }
  return list;
}

void CheckRequestSettingIDs(const types::Value<std::vector<types::Int>>& token_ids,
                            const types::Value<std::vector<types::Int>>& password_ids,
                            const types::Value<std::vector<types::Int>>& certificate_ids,
                            std::vector<std::string>& issues) {
  // Each check appends to the same issues list, so a bad token ID does not hide a bad certificate
  // ID. Issues already in the list are kept.
  types::CheckFitsInt32("--token-ids", token_ids, issues);
  types::CheckFitsInt32("--password-ids", password_ids, issues);
  types::CheckFitsInt32("--certificate-ids", certificate_ids, issues);
}

void SetRequestSettings(const types::Value<std::vector<types::Int>>& token_ids,
                        const types::Value<std::vector<types::Int>>& password_ids, RequestSettings& settings,
                        const types::Value<std::vector<types::Int>>& certificate_ids,
                        const types::Value<types::CustomHeaderMap>& custom_headers,
                        const types::Value<enums::AuthenticationType>& authentication_type) {
  // The authentication type travels with the password IDs and is not looked at without them.
  if (password_ids.IsSet()) setRequestAuthenticationAPIModel(settings, password_ids.Get(), authentication_type);
  // A given but empty list still counts as set and replaces the earlier IDs with none.
  if (token_ids.IsSet()) settings.TokenIds = types::ToInt32(token_ids.Get());
  if (certificate_ids.IsSet()) settings.LibraryCertificateIds = types::ToInt32(certificate_ids.Get());
  if (custom_headers.IsSet()) settings.HttpHeaderRequests = makeHTTPRequestHeaderAPIModels(custom_headers.Get());
}

}  // namespace ml::builder
