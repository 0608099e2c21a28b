#include "internal/httpx/safe_log_round_tripper.h"

#include <algorithm>
#include <cctype>

#include "internal/httpx/curl_multi_transport.h"
#include "internal/httpx/curl_transport.h"
#include "internal/log/logger.h"

namespace ml::httpx {

const std::vector<std::string> kRedactedRequestHeaders = {"Authorization", "Cookie"};
const std::vector<std::string> kSensitiveJSONKeys = {"passphrase", "password"};

namespace {

using apiclient::Headers;
using apiclient::HttpRequest;
using apiclient::HttpResponse;

constexpr const char* kMask = "REDACTED";

bool EqualFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Header fields in a stable, readable order: User-Agent first, then by name.
Headers DumpOrder(Headers headers) {
  std::stable_sort(headers.begin(), headers.end(), [](const auto& a, const auto& b) {
    bool a_ua = EqualFold(a.first, "User-Agent");
    bool b_ua = EqualFold(b.first, "User-Agent");
    if (a_ua != b_ua) return a_ua;
    return a.first < b.first;
  });
  return headers;
}

void AppendHeaders(const Headers& headers, std::string& out) {
  for (const auto& [name, value] : DumpOrder(headers)) {
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
  }
}

struct UrlParts {
  std::string host;         // host[:port]
  std::string request_uri;  // /path?query
};

UrlParts SplitUrl(const std::string& url) {
  UrlParts parts;
  std::string rest = url;
  auto scheme_end = rest.find("://");
  if (scheme_end != std::string::npos) rest = rest.substr(scheme_end + 3);
  auto fragment = rest.find('#');
  if (fragment != std::string::npos) rest.resize(fragment);
  auto path_start = rest.find_first_of("/?");
  std::string authority = rest.substr(0, path_start);
  auto at = authority.rfind('@');
  parts.host = at == std::string::npos ? authority : authority.substr(at + 1);
  parts.request_uri = path_start == std::string::npos ? "/" : rest.substr(path_start);
  if (parts.request_uri.front() == '?') parts.request_uri.insert(0, "/");
  return parts;
}

bool ResponseMayHaveLength(int code) { return !(code / 100 == 1 || code == 204 || code == 304); }

}  // namespace

bool isSensitiveKey(std::string_view key, const std::vector<std::string>& sensitive) {
  return std::any_of(sensitive.begin(), sensitive.end(), [&](const std::string& s) { return EqualFold(key, s); });
}

void redactRecursive(jsonx::Value& value, const std::vector<std::string>& sensitive) {
  if (value.IsObject()) {
    for (auto& [key, member] : value.AsObject()) {
      if (isSensitiveKey(key, sensitive)) {
        member = jsonx::Value::String(kMask);
      } else {
        redactRecursive(member, sensitive);
      }
    }
  } else if (value.IsArray()) {
    for (auto& element : value.AsArray()) redactRecursive(element, sensitive);
  }
}

std::string redactJSON(std::string_view body, const std::vector<std::string>& sensitive) {
  if (body.empty()) return std::string(body);
  auto parsed = jsonx::Parse(body);
  if (!parsed.ok()) return std::string(body);
  redactRecursive(*parsed, sensitive);
  std::string out;
  if (!jsonx::Write(*parsed, out).ok()) return std::string(body);
  return out;
}

std::string DumpRequest(const HttpRequest& request) {
  UrlParts parts = SplitUrl(request.url);
  std::string out = request.method + " " + parts.request_uri + " HTTP/1.1\r\n";
  out += "Host: " + parts.host + "\r\n";
  Headers headers = request.headers;
  apiclient::DelHeader(headers, "Host");
  apiclient::DelHeader(headers, "Content-Length");
  AppendHeaders(headers, out);
  if (request.body && !request.body->empty()) out += "Content-Length: " + std::to_string(request.body->size()) + "\r\n";
  out += "\r\n";
  if (request.body) out += *request.body;
  return out;
}

std::string DumpResponse(const HttpResponse& response) {
  std::string out = (response.proto.empty() ? std::string("HTTP/1.1") : response.proto) + " " + response.status + "\r\n";
  Headers headers = response.headers;
  apiclient::DelHeader(headers, "Content-Length");
  AppendHeaders(headers, out);
  if (ResponseMayHaveLength(response.status_code)) {
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  out += "\r\n";
  out += response.body;
  return out;
}

namespace {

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
      apiclient::DelHeader(copy.headers, "Content-Length");
    } else if (apiclient::HasHeader(copy.headers, "Content-Length")) {
      apiclient::SetHeader(copy.headers, "Content-Length", std::to_string(masked.size()));
    }
    copy.body = std::move(masked);
  }
  log::Debug("[HTTP Request]:\n%s\n", DumpRequest(copy));
}

void logResponse(HttpResponse& response) {
  // Nothing here reads response cookies, so they are dropped before any dump.
  apiclient::DelHeader(response.headers, "Set-Cookie");
  if (!log::DebugEnabled()) return;
  if (response.body.empty()) {
    log::Debug("[HTTP Response]:\n%s", DumpResponse(response));
    return;
  }
  // Dump a masked copy; the caller keeps the bytes as received.
  HttpResponse copy;
  copy.status_code = response.status_code;
  copy.status = response.status;
  copy.proto = response.proto;
  copy.headers = response.headers;
  copy.body = redactJSON(response.body, kSensitiveJSONKeys);
  log::Debug("[HTTP Response]:\n%s", DumpResponse(copy));
}

}  // namespace

Result<HttpResponse> SafeLogRoundTripper::RoundTrip(HttpRequest& request) {
  std::shared_ptr<apiclient::RoundTripper> proxied = Proxied ? Proxied : DefaultTransport();
  if (!Debug) return proxied->RoundTrip(request);
  logRequest(request);
  Result<HttpResponse> result = proxied->RoundTrip(request);
  if (result.ok()) logResponse(*result);
  return result;
}

std::vector<Result<HttpResponse>> SafeLogRoundTripper::RoundTripAll(std::vector<HttpRequest>& requests) {
  std::shared_ptr<apiclient::MultiRoundTripper> proxied = ProxiedMulti ? ProxiedMulti : DefaultMultiTransport();
  if (!Debug) return proxied->RoundTripAll(requests);
  // The requests leave together, so they are logged together, before the
  // answers, each answer in the order of its request.
  for (const HttpRequest& request : requests) logRequest(request);
  std::vector<Result<HttpResponse>> results = proxied->RoundTripAll(requests);
  for (Result<HttpResponse>& result : results) {
    if (result.ok()) logResponse(*result);
  }
  return results;
}

std::shared_ptr<apiclient::HttpClient> NewSafeLogClient(bool debug) {
  auto tripper = std::make_shared<SafeLogRoundTripper>(DefaultTransport(), debug, DefaultMultiTransport());
  return std::make_shared<apiclient::HttpClient>(tripper, tripper);
}

}  // namespace ml::httpx
