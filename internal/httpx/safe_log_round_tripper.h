// A transport wrapper that, at debug verbosity, logs every exchange in wire
// form with credentials and password-like JSON values removed (internal/redact).
#pragma once

#include <memory>

#include "apiclient/http.h"
#include "internal/httpx/answer_limits.h"

namespace ml::httpx {

// Streamed requests are dumped as they leave, their answers as they come.
class SafeLogRoundTripper : public apiclient::RoundTripper, public apiclient::StreamRoundTripper {
 public:
  SafeLogRoundTripper(std::shared_ptr<apiclient::RoundTripper> proxied, bool debug,
                      std::shared_ptr<apiclient::StreamRoundTripper> proxied_stream = nullptr)
      : Proxied(std::move(proxied)), Debug(debug), ProxiedStream(std::move(proxied_stream)) {}

  Result<apiclient::HttpResponse> RoundTrip(apiclient::HttpRequest& request) override;
  void Send(uint64_t key, apiclient::HttpRequest request) override;
  std::vector<apiclient::KeyedResponse> Receive(std::chrono::nanoseconds at_most) override;

  std::shared_ptr<apiclient::RoundTripper> Proxied;  // really sends the request
  bool Debug = false;
  std::shared_ptr<apiclient::StreamRoundTripper> ProxiedStream;  // really sends streamed requests
};

// An HTTP client over libcurl transports whose answers keep to `limits`,
// dumping exchanges when debug is on. It sets no overall time limit on a request.
std::shared_ptr<apiclient::HttpClient> NewSafeLogClient(bool debug, AnswerLimits limits = {});

}  // namespace ml::httpx
