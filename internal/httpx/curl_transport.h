// The default transport: libcurl with HTTP/2 where the server offers it,
// certificate checks always on and no automatic redirects.
#pragma once

#include <memory>

#include "apiclient/http.h"

typedef void CURL;

namespace ml::httpx {

class CurlTransport : public apiclient::RoundTripper {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  Result<apiclient::HttpResponse> RoundTrip(apiclient::HttpRequest& request) override;

 private:
  CURL* handle_ = nullptr;  // kept so that connections are reused between requests
};

std::shared_ptr<apiclient::RoundTripper> NewCurlTransport();
// The process-wide transport that clients without one of their own share.
std::shared_ptr<apiclient::RoundTripper> DefaultTransport();

}  // namespace ml::httpx
