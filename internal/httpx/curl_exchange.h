// One request on a libcurl easy handle: the options every transfer of this
// program is made with, the callbacks that collect the answer, and the
// reading of the outcome. The single and the multi transport share it, so a
// request leaves the program the same way through either.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "apiclient/http.h"
#include "internal/httpx/answer_limits.h"
#include "internal/httpx/curl_library.h"

namespace ml::httpx {

// Time limits of the phases before an answer starts, and what the answer
// may cost; the request as a whole has no time limit, so a slow answer is
// waited for as long as it keeps moving.
struct CurlLimits {
  std::chrono::milliseconds connect{30000};        // name lookup, TCP and TLS together
  std::chrono::milliseconds tls_handshake{10000};  // TLS alone, once TCP is up
  AnswerLimits answer;
};

// The state of one transfer. The callbacks hold its address: it must not
// move between PrepareExchange and FinishExchange.
struct CurlExchange {
  CurlExchange(const CurlLibrary& library, CURL* easy) : curl(&library), handle(easy) {}
  ~CurlExchange();
  CurlExchange(const CurlExchange&) = delete;
  CurlExchange& operator=(const CurlExchange&) = delete;

  apiclient::HttpResponse response;
  bool saw_status = false;
  // Whether the blank line that ends the last status line's headers came; a
  // connection closed before it leaves an answer that only looks complete.
  bool headers_ended = false;
  bool body_started = false;
  const CurlLibrary* curl = nullptr;
  CURL* handle = nullptr;
  // Handshake watch, for https: the socket being connected, when it was first
  // seen connected, and whether the limit ended the transfer.
  bool tls = false;
  std::chrono::milliseconds tls_limit{0};
  curl_socket_t socket = CURL_SOCKET_BAD;
  std::optional<std::chrono::steady_clock::time_point> connected_at;
  bool tls_timed_out = false;
  // Stall watch: the limits of the answer, when bytes last moved once the
  // request was on its way, and whether a limit ended the transfer.
  AnswerLimits answer_limits;
  std::optional<std::chrono::steady_clock::time_point> last_activity;
  curl_off_t last_uploaded = 0;
  bool stalled = false;
  bool too_large = false;
  // Where answers arrive side by side (the stream transport), the bytes of
  // every body still arriving, held together to the ceiling: a dozen nodes
  // must not each take the whole of it. Null for an answer on its own.
  uint64_t* arriving_together = nullptr;
  uint64_t counted_together = 0;  // this body's part of it
  bool too_large_together = false;
  char error_buffer[CURL_ERROR_SIZE] = {0};
  curl_slist* header_list = nullptr;  // owned; sent with the request
};

// The error of a request that got no answer: "Get \"https://...\": why".
Error RequestError(const apiclient::HttpRequest& request, const std::string& why);

// Checks the request and sets every option for it on the exchange's handle
// (reset first, which keeps the handle's connections). `total` limits the
// whole transfer when given. The request must outlive the transfer: its body
// is sent from where it lies.
Status PrepareExchange(CurlExchange& exchange, const apiclient::HttpRequest& request, const CurlLimits& limits,
                       std::optional<std::chrono::milliseconds> total = std::nullopt);

// The answer once the transfer ended with `code`, or the error that explains
// why there is none.
Result<apiclient::HttpResponse> FinishExchange(CurlExchange& exchange, const apiclient::HttpRequest& request,
                                               CURLcode code);

}  // namespace ml::httpx
