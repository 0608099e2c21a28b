// The default transport: libcurl with HTTP/2 where the server offers it,
// certificate checks always on and no automatic redirects.
#pragma once

#include <chrono>
#include <memory>

#include "apiclient/http.h"

typedef void CURL;

namespace ml::httpx {

struct CurlLibrary;

// Time limits of the phases before an answer starts; the request as a whole
// has none, so a slow answer is waited for.
struct CurlLimits {
  std::chrono::milliseconds connect{30000};        // name lookup, TCP and TLS together
  std::chrono::milliseconds tls_handshake{10000};  // TLS alone, once TCP is up
};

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
