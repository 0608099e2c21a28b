#include "internal/httpx/curl_exchange.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "internal/fmtx/sprintf.h"
#include "internal/fmtx/trim.h"
#include "internal/fsx/byte_size.h"
#include "internal/httpx/ca_certificates.h"

namespace ml::httpx {

namespace {

using apiclient::HttpRequest;
using apiclient::HttpResponse;

// "GET" -> "Get", the way failed requests are named in error texts.
std::string OperationName(const std::string& method) {
  std::string out;
  for (size_t i = 0; i < method.size(); ++i) {
    auto c = static_cast<unsigned char>(method[i]);
    out += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

std::string SchemeOf(const std::string& url) {
  auto pos = url.find("://");
  if (pos == std::string::npos) return "";
  std::string scheme = url.substr(0, pos);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

// Status line "HTTP/1.1 404 Not Found" or "HTTP/2 200".
void ParseStatusLine(const std::string& line, HttpResponse& response) {
  response.headers.clear();  // an interim (1xx) or proxy answer came first
  auto first_space = line.find(' ');
  std::string proto = line.substr(0, first_space);
  if (proto == "HTTP/2") proto = "HTTP/2.0";
  if (proto == "HTTP/3") proto = "HTTP/3.0";
  response.proto = proto;
  std::string rest = first_space == std::string::npos ? "" : line.substr(first_space + 1);
  auto second_space = rest.find(' ');
  std::string code_text = rest.substr(0, second_space);
  std::string reason =
      second_space == std::string::npos ? "" : std::string(fmtx::TrimSpace(rest.substr(second_space + 1)));
  response.status_code = std::atoi(code_text.c_str());
  if (reason.empty()) reason = apiclient::StatusText(response.status_code);
  response.status = reason.empty() ? code_text : code_text + " " + reason;
}

// "60s", "1.5s", "250ms": a limit as people gave it.
std::string SecondsText(std::chrono::nanoseconds length) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(length).count();
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + "s";
  if (ms > 1000) return fmtx::Sprintf("%gs", static_cast<double>(ms) / 1000.0);
  return std::to_string(ms) + "ms";
}

// Bytes moved: the stall watch starts again (once it has started).
void NoteActivity(CurlExchange& exchange) {
  if (exchange.last_activity) exchange.last_activity = std::chrono::steady_clock::now();
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<CurlExchange*>(user);
  NoteActivity(*exchange);
  size_t n = size * count;
  std::string line(fmtx::TrimSpace(std::string_view(data, n)));
  if (line.empty()) {
    exchange->headers_ended = exchange->saw_status;
    return n;
  }
  if (line.rfind("HTTP/", 0) == 0) {
    ParseStatusLine(line, exchange->response);
    exchange->saw_status = true;
    exchange->headers_ended = false;
    return n;
  }
  auto colon = line.find(':');
  if (colon == std::string::npos) return n;
  exchange->response.headers.emplace_back(apiclient::CanonicalHeaderKey(fmtx::TrimSpace(line.substr(0, colon))),
                                          fmtx::TrimSpace(line.substr(colon + 1)));
  return n;
}

// The announced length is reported before the body arrives; the reader of
// the answer decides what room the body gets. False when the announced
// length alone passes the ceiling.
bool ReserveBody(CurlExchange& exchange) {
  // A compressed body announces its compressed length.
  const std::string encoding = apiclient::HeaderValue(exchange.response.headers, "Content-Encoding");
  if (!encoding.empty() && encoding != "identity") return true;
  curl_off_t length = -1;
  if (exchange.curl->easy_getinfo(exchange.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
    return true;
  }
  if (length <= 0) return true;
  const uint64_t ceiling = exchange.answer_limits.max_response_size;
  if (ceiling > 0 && static_cast<uint64_t>(length) > ceiling) return false;
  const size_t room = apiclient::RoomForAnnouncedBody(static_cast<size_t>(length));
  if (room > 0) exchange.response.body.reserve(room);
  return true;
}

// Notes the socket of a new connection; libcurl reports when a connection is
// complete only once TLS is up as well, so the TCP part is watched here.
int OnSocket(void* user, curl_socket_t socket, curlsocktype) {
  static_cast<CurlExchange*>(user)->socket = socket;
  return CURL_SOCKOPT_OK;
}

// Whether the answer has stalled past its limit. The watch starts once the
// connection is ready and the request about to leave, so that connecting
// keeps its own limits; every byte sent or received starts it again.
bool Stalled(CurlExchange& exchange, curl_off_t uploaded) {
  const auto limit = exchange.answer_limits.read_timeout;
  if (limit <= std::chrono::nanoseconds::zero()) return false;
  const auto now = std::chrono::steady_clock::now();
  if (!exchange.last_activity) {
    curl_off_t ready_us = 0;
    if (exchange.curl->easy_getinfo(exchange.handle, CURLINFO_PRETRANSFER_TIME_T, &ready_us) != CURLE_OK ||
        ready_us <= 0) {
      return false;
    }
    exchange.last_activity = now;
  }
  if (uploaded != exchange.last_uploaded) {
    exchange.last_uploaded = uploaded;
    exchange.last_activity = now;
  }
  return now - *exchange.last_activity >= limit;
}

// Called about once a second while a transfer waits, more often while bytes
// move. Ends the transfer when the answer has stalled past its limit, or when
// the TLS handshake has run past its own: the TCP connection is up (the
// socket has a peer) but the secure session is not.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto* exchange = static_cast<CurlExchange*>(user);
  if (Stalled(*exchange, uploaded)) {
    exchange->stalled = true;
    return 1;
  }
  if (!exchange->tls || exchange->socket == CURL_SOCKET_BAD) return 0;
  curl_off_t secured_us = 0;
  if (exchange->curl->easy_getinfo(exchange->handle, CURLINFO_APPCONNECT_TIME_T, &secured_us) != CURLE_OK ||
      secured_us > 0) {
    return 0;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!exchange->connected_at) {
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    if (getpeername(exchange->socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0) exchange->connected_at = now;
    return 0;
  }
  if (now - *exchange->connected_at < exchange->tls_limit) return 0;
  exchange->tls_timed_out = true;
  return 1;
}

// The bytes arrive here decoded (de-chunked, inflated), so the ceiling holds
// for what the answer becomes, not for what it weighs on the wire. Returning
// less than was given ends the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<CurlExchange*>(user);
  NoteActivity(*exchange);
  std::string& body = exchange->response.body;
  const size_t n = size * count;
  if (!exchange->body_started) {
    exchange->body_started = true;
    if (!ReserveBody(*exchange)) {
      exchange->too_large = true;
      return 0;
    }
  }
  const uint64_t ceiling = exchange->answer_limits.max_response_size;
  if (ceiling > 0 && body.size() + n > ceiling) {
    exchange->too_large = true;
    return 0;
  }
  if (uint64_t* together = exchange->arriving_together; together != nullptr) {
    if (ceiling > 0 && *together + n > ceiling) {
      exchange->too_large = true;
      exchange->too_large_together = true;
      return 0;
    }
    *together += n;
    exchange->counted_together += n;
  }
  body.append(data, n);
  return n;
}

bool AddHeader(CurlExchange& exchange, const std::string& line) {
  curl_slist* next = exchange.curl->slist_append(exchange.header_list, line.c_str());
  if (next == nullptr) return false;
  exchange.header_list = next;
  return true;
}

// Only HTTP and HTTPS, whatever else the loaded libcurl speaks. The option
// numbers are written out: the libcurl loaded at run time may be older than
// the headers (the named list came in 7.85) or newer (the bit mask before it
// is deprecated there).
void RestrictToHttp(const CurlLibrary& curl, CURL* h) {
  constexpr auto kProtocolsList = static_cast<CURLoption>(10318);  // CURLOPT_PROTOCOLS_STR
  constexpr auto kProtocolsMask = static_cast<CURLoption>(181);    // CURLOPT_PROTOCOLS
  if (curl.easy_setopt(h, kProtocolsList, "http,https") != CURLE_OK) {
    curl.easy_setopt(h, kProtocolsMask, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  }
}

}  // namespace

CurlExchange::~CurlExchange() {
  if (header_list != nullptr) curl->slist_free_all(header_list);
}

Error RequestError(const HttpRequest& request, const std::string& why) {
  return Error::New(fmtx::Sprintf("%s %q: %s", OperationName(request.method), request.url, why));
}

Status PrepareExchange(CurlExchange& exchange, const HttpRequest& request, const CurlLimits& limits,
                       std::optional<std::chrono::milliseconds> total) {
  const CurlLibrary& curl = *exchange.curl;
  const std::string scheme = SchemeOf(request.url);
  if (scheme != "http" && scheme != "https") {
    return RequestError(request, fmtx::Sprintf("unsupported protocol scheme %q", scheme));
  }
  if (request.url.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) {
    return RequestError(request, "invalid control character in URL");
  }
  // Also here, for callers that hand requests to the transport directly.
  if (Status checked = apiclient::CheckHeaders(request.headers); !checked.ok()) {
    return RequestError(request, checked.error().Message());
  }

  // reset keeps the connection cache, so a second request can reuse the connection
  CURL* h = exchange.handle;
  curl.easy_reset(h);
  exchange.tls_limit = limits.tls_handshake;
  exchange.answer_limits = limits.answer;
  exchange.tls = scheme == "https";
  curl.easy_setopt(h, CURLOPT_ERRORBUFFER, exchange.error_buffer);
  curl.easy_setopt(h, CURLOPT_URL, request.url.c_str());
  RestrictToHttp(curl, h);
  curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // A redirect to another host would carry the bearer token there: never follow.
  curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, total ? std::max(1L, static_cast<long>(total->count())) : 0L);
  curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  if (exchange.tls) {
    Result<CaCertificates> trusted = FindCaCertificates(SystemCaProbe());
    if (!trusted.ok()) return RequestError(request, trusted.error().Message());
    if (!trusted->file.empty()) curl.easy_setopt(h, CURLOPT_CAINFO, trusted->file.c_str());
    if (!trusted->dir.empty()) curl.easy_setopt(h, CURLOPT_CAPATH, trusted->dir.c_str());
  }
  // Compressed answers are smaller on the wire; curl inflates them.
  curl.easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl.easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl.easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
  curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl.easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
  curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl.easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, OnSocket);
  curl.easy_setopt(h, CURLOPT_SOCKOPTDATA, &exchange);

  if (request.method == "GET" && !request.body) {
    curl.easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl.easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (request.body) {
    curl.easy_setopt(h, CURLOPT_POST, 1L);
    curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    curl.easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    if (request.method != "POST") curl.easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else {
    curl.easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  bool ok = true;
  for (const auto& [name, value] : request.headers) {
    ok = ok && AddHeader(exchange, value.empty() ? name + ";" : name + ": " + value);
  }
  // curl would otherwise add headers the caller did not ask for.
  if (!apiclient::HasHeader(request.headers, "Accept")) ok = ok && AddHeader(exchange, "Accept:");
  if (request.body && !apiclient::HasHeader(request.headers, "Content-Type")) {
    ok = ok && AddHeader(exchange, "Content-Type:");
  }
  ok = ok && AddHeader(exchange, "Expect:");
  if (!ok) return RequestError(request, "out of memory");
  curl.easy_setopt(h, CURLOPT_HTTPHEADER, exchange.header_list);
  return Status::Ok();
}

Result<HttpResponse> FinishExchange(CurlExchange& exchange, const HttpRequest& request, CURLcode code) {
  if (exchange.tls_timed_out) return RequestError(request, "TLS handshake timeout");
  if (exchange.stalled) {
    return RequestError(request, fmtx::Sprintf("no data from the server for %s (read timeout)",
                                               SecondsText(exchange.answer_limits.read_timeout)));
  }
  if (exchange.too_large) {
    const std::string ceiling = fsx::FormatByteSize(exchange.answer_limits.max_response_size);
    if (exchange.too_large_together) {
      return RequestError(
          request,
          fmtx::Sprintf("the answers arriving together are larger than the limit of %s (max response size)", ceiling));
    }
    return RequestError(request,
                        fmtx::Sprintf("the answer is larger than the limit of %s (max response size)", ceiling));
  }
  // libcurl refuses a header line, or a header block, past its own limits
  // with this code and no message of its own.
  if (code == CURLE_OUT_OF_MEMORY && exchange.error_buffer[0] == '\0' && !exchange.body_started) {
    return RequestError(request, "the answer's headers are too large");
  }
  if (code != CURLE_OK) {
    std::string why(exchange.error_buffer[0] != '\0' ? fmtx::TrimSpace(exchange.error_buffer)
                                                     : std::string_view(exchange.curl->easy_strerror(code)));
    return RequestError(request, why);
  }
  if (!exchange.saw_status) return RequestError(request, "no response from server");
  if (!exchange.headers_ended) {
    return RequestError(request, "the server closed the connection before the end of the answer's headers");
  }

  HttpResponse& response = exchange.response;
  // The body handed on is already de-chunked and inflated.
  apiclient::DelHeader(response.headers, "Transfer-Encoding");
  std::string encoding = apiclient::HeaderValue(response.headers, "Content-Encoding");
  if (!encoding.empty() && encoding != "identity") {
    apiclient::DelHeader(response.headers, "Content-Encoding");
    apiclient::DelHeader(response.headers, "Content-Length");
  }
  return std::move(response);
}

}  // namespace ml::httpx
