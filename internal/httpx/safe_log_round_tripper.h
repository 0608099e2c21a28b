// A transport wrapper that, at debug verbosity, logs every exchange in wire
// form with credentials and password-like JSON values removed (internal/redact).
#pragma once

#include <memory>

#include "apiclient/http.h"
#include "internal/httpx/answer_limits.h"

namespace ml::httpx {

// Requests sent together are dumped the same way as single ones: each request
// before the batch leaves, each answer after it came back.
class SafeLogRoundTripper : public apiclient::RoundTripper, public apiclient::MultiRoundTripper {
 public:
  SafeLogRoundTripper(std::shared_ptr<apiclient::RoundTripper> proxied, bool debug,
                      std::shared_ptr<apiclient::MultiRoundTripper> proxied_multi = nullptr)
      : Proxied(std::move(proxied)), Debug(debug), ProxiedMulti(std::move(proxied_multi)) {}

  Result<apiclient::HttpResponse> RoundTrip(apiclient::HttpRequest& request) override;
  std::vector<Result<apiclient::HttpResponse>> RoundTripAll(std::vector<apiclient::HttpRequest>& requests) override;

  std::shared_ptr<apiclient::RoundTripper> Proxied;  // really sends the request
  bool Debug = false;
  std::shared_ptr<apiclient::MultiRoundTripper> ProxiedMulti;  // really sends requests that go together
};

// An HTTP client over libcurl transports whose answers keep to `limits`,
// dumping exchanges when debug is on. It sets no overall time limit on a request.
std::shared_ptr<apiclient::HttpClient> NewSafeLogClient(bool debug, AnswerLimits limits = {});

}  // namespace ml::httpx
