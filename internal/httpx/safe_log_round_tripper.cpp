#include "internal/httpx/safe_log_round_tripper.h"

#include "apiclient/dump.h"
#include "internal/log/logger.h"
#include "internal/redact/redact.h"

namespace ml::httpx {

namespace {

using apiclient::HttpRequest;
using apiclient::HttpResponse;
using redact::kRedactedRequestHeaders;
using redact::kSensitiveJSONKeys;
using redact::redactJSON;

}  // namespace

Result<HttpResponse> SafeLogRoundTripper::RoundTrip(HttpRequest& request) {
  std::shared_ptr<apiclient::RoundTripper> proxied = Proxied ? Proxied : apiclient::DefaultTransport();
  if (!Debug) return proxied->RoundTrip(request);

  if (log::DebugEnabled()) {
    // The copy alone loses the credentials; the real request keeps all its headers.
    HttpRequest copy;
    copy.method = request.method;
    copy.url = request.url;
    copy.headers = request.headers;
    for (const auto& name : kRedactedRequestHeaders) apiclient::DelHeader(copy.headers, name);
    if (request.body) {
      std::string masked = redactJSON(*request.body, kSensitiveJSONKeys);
      if (masked.empty()) {
        apiclient::DelHeader(copy.headers, "Content-Length");
      } else if (apiclient::HasHeader(copy.headers, "Content-Length")) {
        apiclient::SetHeader(copy.headers, "Content-Length", std::to_string(masked.size()));
      }
      copy.body = std::move(masked);
    }
    log::Debug("[HTTP Request]:\n%s\n", apiclient::DumpRequest(copy));
  }

  Result<HttpResponse> result = proxied->RoundTrip(request);
  if (!result.ok()) return result;

  HttpResponse& response = *result;
  // Nothing here reads response cookies, so they are dropped before any dump.
  apiclient::DelHeader(response.headers, "Set-Cookie");
  if (log::DebugEnabled()) {
    if (response.body.empty()) {
      log::Debug("[HTTP Response]:\n%s", apiclient::DumpResponse(response));
    } else {
      // Dump a masked copy; the caller keeps the bytes as received.
      HttpResponse copy;
      copy.status_code = response.status_code;
      copy.status = response.status;
      copy.proto = response.proto;
      copy.headers = response.headers;
      copy.body = redactJSON(response.body, kSensitiveJSONKeys);
      log::Debug("[HTTP Response]:\n%s", apiclient::DumpResponse(copy));
    }
  }
  return result;
}

std::shared_ptr<apiclient::HttpClient> NewSafeLogClient(bool debug) {
  return std::make_shared<apiclient::HttpClient>(
      std::make_shared<SafeLogRoundTripper>(apiclient::DefaultTransport(), debug));
}

}  // namespace ml::httpx
