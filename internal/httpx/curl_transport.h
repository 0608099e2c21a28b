// The default transport: libcurl with HTTP/2 where the server offers it,
// certificate checks always on and no automatic redirects.
#pragma once

#include <chrono>
#include <memory>

#include "apiclient/http.h"
#include "internal/httpx/curl_exchange.h"

namespace ml::httpx {

class CurlTransport : public apiclient::RoundTripper {
 public:
  explicit CurlTransport(CurlLimits limits = {});
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  Result<apiclient::HttpResponse> RoundTrip(apiclient::HttpRequest& request) override;

 private:
  CurlLimits limits_;
  const CurlLibrary* curl_ = nullptr;  // loaded with the first request
  CURL* handle_ = nullptr;             // kept so that connections are reused between requests
};

std::shared_ptr<apiclient::RoundTripper> NewCurlTransport();

}  // namespace ml::httpx
