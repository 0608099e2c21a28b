/*
 * Passes HTTP requests on to another transport and, when Debug is set, logs each request and each
 * successful answer on the way through. A plain exchange is logged around one call; a streamed one
 * is split, the request in Send and its answer in whichever Receive call returns it. Masking works
 * on copies, so the transport gets the request unchanged and the caller gets the body as received.
 * Two switches must both be on for a dump: the wrapper's Debug flag and the logger's debug level.
 */
#include "internal/httpx/safe_log_round_tripper.h"

#include "apiclient/dump.h"
#include "internal/httpx/curl_stream_transport.h"
#include "internal/httpx/curl_transport.h"
#include "internal/log/logger.h"
#include "internal/redact/redact.h"

namespace ml::httpx {

namespace {

using apiclient::HttpRequest;
using apiclient::HttpResponse;
using redact::kRedactedRequestHeaders;
using redact::kSensitiveJSONKeys;
using redact::redactJSON;

// The dump's line breaks are its own; what stands on each line (the service's
// status text, header values and body) is data the logger escapes.
log::Lines Dump(std::vector<std::string> lines) { return log::Lines{std::move(lines), apiclient::kDumpLineBreak}; }

void logRequest(const HttpRequest& request) {
  if (!log::DebugEnabled()) return;
  // The copy alone loses the credentials; the real request keeps all its headers.
  HttpRequest copy;
  copy.method = request.method;
  copy.url = request.url;
  copy.headers = request.headers;
  for (const auto& name : kRedactedRequestHeaders) apiclient::DelHeader(copy.headers, name);
  if (request.body) {
    std::string masked = redactJSON(*request.body, kSensitiveJSONKeys);
    if (masked.empty()) {
      // A length left over from the original body would contradict a dump that shows no body.
      apiclient::DelHeader(copy.headers, "Content-Length");
    } else if (apiclient::HasHeader(copy.headers, "Content-Length")) {
      // Masking can change the size, so the dumped length is that of the masked text. A request
      // that came without the header is not given one.
      apiclient::SetHeader(copy.headers, "Content-Length", std::to_string(masked.size()));
    }
    copy.body = std::move(masked);
  }
  log::DebugLines("[HTTP Request]:\n%s\n", Dump(apiclient::DumpRequestLines(copy)));
}

void logResponse(HttpResponse& response) {
  // Nothing here reads response cookies, so they are dropped before any dump.
  apiclient::DelHeader(response.headers, "Set-Cookie");
  // The check comes after the cookie removal, so that with Debug set the caller's response loses
  // the header whatever the log level is.
  if (!log::DebugEnabled()) return;
  // With no body there is nothing to mask, so the response is dumped directly and no copy is made.
  if (response.body.empty()) {
    log::DebugLines("[HTTP Response]:\n%s", Dump(apiclient::DumpResponseLines(response)));
    return;
  }
  // Dump a masked copy; the caller keeps the bytes as received.
  HttpResponse copy;
  copy.status_code = response.status_code;
  copy.status = response.status;
  copy.proto = response.proto;
  copy.headers = response.headers;
  copy.body = redactJSON(response.body, kSensitiveJSONKeys);
  log::DebugLines("[HTTP Response]:\n%s", Dump(apiclient::DumpResponseLines(copy)));
}

}  // namespace

Result<HttpResponse> SafeLogRoundTripper::RoundTrip(HttpRequest& request) {
  // Chosen on each call: a wrapper holding a null transport falls back to the default one.
  std::shared_ptr<apiclient::RoundTripper> proxied = Proxied ? Proxied : apiclient::DefaultTransport();
  if (!Debug) return proxied->RoundTrip(request);
  logRequest(request);
  Result<HttpResponse> result = proxied->RoundTrip(request);
  // A failed exchange holds no response to dump; its error goes back to the caller unlogged.
  if (result.ok()) logResponse(*result);
  return result;
}

// Receive picks its transport by the same rule, so answers are awaited where the requests went as
// long as ProxiedStream stays the same between the calls.
void SafeLogRoundTripper::Send(uint64_t key, HttpRequest request) {
  std::shared_ptr<apiclient::StreamRoundTripper> proxied =
      ProxiedStream ? ProxiedStream : apiclient::DefaultStreamTransport();
  // Logging has to come first, since the next statement moves the request away.
  if (Debug) logRequest(request);
  proxied->Send(key, std::move(request));
}

std::vector<apiclient::KeyedResponse> SafeLogRoundTripper::Receive(std::chrono::nanoseconds at_most) {
  std::shared_ptr<apiclient::StreamRoundTripper> proxied =
      ProxiedStream ? ProxiedStream : apiclient::DefaultStreamTransport();
  std::vector<apiclient::KeyedResponse> answers = proxied->Receive(at_most);
  if (!Debug) return answers;
  for (apiclient::KeyedResponse& answer : answers) {
    if (answer.second.ok()) logResponse(*answer.second);
  }
  return answers;
}

std::shared_ptr<apiclient::HttpClient> NewSafeLogClient(bool debug, AnswerLimits limits) {
  CurlLimits curl_limits;
  curl_limits.answer = limits;
  auto tripper = std::make_shared<SafeLogRoundTripper>(std::make_shared<CurlTransport>(curl_limits), debug,
                                                       std::make_shared<CurlStreamTransport>(curl_limits));
  auto client = std::make_shared<apiclient::HttpClient>(tripper);
  // The same object serves both roles, so plain and streamed requests pass through one Debug flag.
  client->stream_transport = tripper;
  return client;
}

}  // namespace ml::httpx
