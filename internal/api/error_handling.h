// Reporting of failed API calls: the service's error envelope is read from
// the answer and its messages are logged.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/generic_error.h"
#include "apiclient/http.h"
#include "apiclient/models.h"
#include "internal/errors/error.h"

namespace ml::api {

// The response body that should be read as an error envelope, or nothing when
// the failure ends here (no error, or a 500 answer, which is only logged).
std::optional<std::string> ErrorBodyToRead(const Error& error, const std::optional<apiclient::HttpResponse>& response);
void LogErrorBodyParseFailure(const Error& read_error, const std::string& body);
// The body as it may appear in a log line: password-like JSON values masked,
// and cut after 64 KiB.
std::string BodyForLog(const std::string& body);
bool IsJSONNull(const std::string& body);

// Reads the error body of a failed call into `wrapper` and hands the envelope
// (null for a body of null) to `receiver`.
template <class Envelope>
void HandleAPIError(const Error& error, const std::optional<apiclient::HttpResponse>& response,
                    apiclient::Nullable<Envelope> wrapper, const std::function<void(const Envelope*)>& receiver) {
  if (!error) return;
  std::optional<std::string> body = ErrorBodyToRead(error, response);
  if (!body) return;
  if (!body->empty()) {
    if (IsJSONNull(*body)) {
      wrapper.SetNull();
    } else {
      Result<Envelope> decoded = apiclient::Decode<Envelope>(*body);
      if (!decoded.ok()) {
        LogErrorBodyParseFailure(decoded.error(), *body);
        return;
      }
      wrapper.Set(std::move(*decoded));
    }
  }
  if (wrapper.IsSet() && receiver) receiver(wrapper.Get());
}

// Logs "API Error: %s" for each message, in order.
void LogMessageModelErrorMessages(const std::vector<apiclient::MarrowlakeTarnwickViewModelsMessageModel>& messages);
void LogMessageModelErrorMessages(
    const std::optional<std::vector<apiclient::MarrowlakeTarnwickViewModelsMessageModel>>& messages);

}  // namespace ml::api
