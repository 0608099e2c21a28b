#include "internal/httpx/curl_transport.h"

#include <chrono>
#include <optional>
#include <string>

#include "internal/context/request_timeout.h"
#include "internal/httpx/curl_library.h"

namespace ml::httpx {

CurlTransport::CurlTransport(CurlLimits limits) : limits_(limits) {}

CurlTransport::~CurlTransport() {
  if (handle_ != nullptr) curl_->easy_cleanup(handle_);
}

Result<apiclient::HttpResponse> CurlTransport::RoundTrip(apiclient::HttpRequest& request) {
  if (curl_ == nullptr) {
    std::string why;
    curl_ = LoadCurl(&why);
    if (curl_ == nullptr) return RequestError(request, why);
  }
  if (handle_ == nullptr) handle_ = curl_->easy_init();
  if (handle_ == nullptr) return RequestError(request, "cannot initialise the HTTP client");
  CurlExchange exchange(*curl_, handle_);
  // A limit the caller set on the whole request (a wait's deadline), rounded
  // up so that one below a millisecond does not become "no limit".
  std::optional<std::chrono::milliseconds> total;
  if (auto limit = RequestTimeoutOf(request.context)) total = std::chrono::ceil<std::chrono::milliseconds>(*limit);
  ML_TRY(PrepareExchange(exchange, request, limits_, total));
  CURLcode code = curl_->easy_perform(handle_);
  return FinishExchange(exchange, request, code);
}

std::shared_ptr<apiclient::RoundTripper> NewCurlTransport() { return std::make_shared<CurlTransport>(); }

}  // namespace ml::httpx

namespace ml::apiclient {

// The program's default transport: libcurl.
std::shared_ptr<RoundTripper> DefaultTransport() {
  static std::shared_ptr<RoundTripper> transport = httpx::NewCurlTransport();
  return transport;
}

}  // namespace ml::apiclient
