// The transport for requests whose answers are taken as they come: libcurl's
// multi interface kept between calls. Requests join the transfers on their
// way whenever they are sent (over HTTP/2 as further streams of the same
// connection), and each answer is handed back as soon as it is complete, so a
// stalled answer holds back no other.
#pragma once

#include <memory>
#include <vector>

#include "apiclient/http.h"
#include "internal/context/cancellation.h"
#include "internal/httpx/curl_exchange.h"

namespace ml::httpx {

// Connections to one host that HTTP/1.1 requests may spread over.
inline constexpr long kMultiHostConnections = 6;

// Each request is sent with the options of the single transport, and a
// request whose context carries a time limit (WithRequestTimeout) is given
// that long in all. Receive wakes when the cancellation a request's context
// carries (WithCancellation) fires; the requests stay on their way.
class CurlStreamTransport : public apiclient::StreamRoundTripper {
 public:
  explicit CurlStreamTransport(CurlLimits limits = {}, long max_host_connections = kMultiHostConnections);
  ~CurlStreamTransport() override;
  CurlStreamTransport(const CurlStreamTransport&) = delete;
  CurlStreamTransport& operator=(const CurlStreamTransport&) = delete;

  void Send(uint64_t key, apiclient::HttpRequest request) override;
  std::vector<apiclient::KeyedResponse> Receive(std::chrono::nanoseconds at_most) override;

 private:
  // A request on its way. Kept where it was made: the transfer's callbacks
  // hold the exchange's address, and the body is sent from the request. The
  // request's context is let go once the transfer is set up, keeping only its
  // cancellation: a context may hold the very client that holds this
  // transport, and a transfer abandoned at the end of a wait would otherwise
  // keep the two alive for each other.
  struct Transfer {
    uint64_t key = 0;
    apiclient::HttpRequest request;
    std::shared_ptr<const Cancellation> cancellation;
    std::unique_ptr<CurlExchange> exchange;
  };

  // Loads the library and makes the multi handle; the reason when it cannot.
  std::string Ready();
  // Moves the transfers that ended into done_.
  void Collect();
  void Finish(size_t index, Result<apiclient::HttpResponse> result);

  CurlLimits limits_;
  long max_host_connections_;
  const CurlLibrary* curl_ = nullptr;  // loaded with the first request
  CURLM* multi_ = nullptr;             // owns the connections
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<CURL*> idle_;  // easy handles of ended transfers, reused
  std::vector<apiclient::KeyedResponse> done_;
  uint64_t arriving_ = 0;  // bytes of the bodies still arriving, held to the ceiling together
};

std::shared_ptr<apiclient::StreamRoundTripper> NewCurlStreamTransport();

}  // namespace ml::httpx
