// The transport for requests sent together: libcurl's multi interface. Over
// HTTP/2 the requests share one connection as parallel streams; over
// HTTP/1.1 they spread over a few kept-alive connections. Either way a batch
// costs about one round trip rather than one per request.
#pragma once

#include <memory>
#include <vector>

#include "apiclient/http.h"
#include "internal/httpx/curl_exchange.h"

namespace ml::httpx {

// Connections to one host that HTTP/1.1 requests may spread over.
inline constexpr long kMultiHostConnections = 6;

// Each request is sent with the options of the single transport. A request
// whose context carries a time limit (WithRequestTimeout) is given that long
// in all; when a context carries a cancellation (WithCancellation), the batch
// ends as soon as it is cancelled, the unanswered requests failing with
// "interrupted".
class CurlMultiTransport : public apiclient::MultiRoundTripper {
 public:
  explicit CurlMultiTransport(CurlLimits limits = {}, long max_host_connections = kMultiHostConnections);
  ~CurlMultiTransport() override;
  CurlMultiTransport(const CurlMultiTransport&) = delete;
  CurlMultiTransport& operator=(const CurlMultiTransport&) = delete;

  std::vector<Result<apiclient::HttpResponse>> RoundTripAll(std::vector<apiclient::HttpRequest>& requests) override;

 private:
  // Loads the library and makes the multi handle and enough easy handles;
  // the reason when it cannot.
  std::string Ready(size_t handles);

  CurlLimits limits_;
  long max_host_connections_;
  const CurlLibrary* curl_ = nullptr;  // loaded with the first batch
  CURLM* multi_ = nullptr;             // owns the connections, kept between batches
  std::vector<CURL*> handles_;         // reused from batch to batch
};

std::shared_ptr<apiclient::MultiRoundTripper> NewCurlMultiTransport();

}  // namespace ml::httpx
