// A transport wrapper that, at debug verbosity, logs every exchange in wire
// form with credentials and password-like JSON values removed (internal/redact).
#pragma once

#include <memory>

#include "apiclient/http.h"

namespace ml::httpx {

class SafeLogRoundTripper : public apiclient::RoundTripper {
 public:
  SafeLogRoundTripper(std::shared_ptr<apiclient::RoundTripper> proxied, bool debug)
      : Proxied(std::move(proxied)), Debug(debug) {}

  Result<apiclient::HttpResponse> RoundTrip(apiclient::HttpRequest& request) override;

  std::shared_ptr<apiclient::RoundTripper> Proxied;  // really sends the request
  bool Debug = false;
};

// An HTTP client over the default transport, dumping exchanges when debug is on.
// It sets no overall time limit on a request.
std::shared_ptr<apiclient::HttpClient> NewSafeLogClient(bool debug);

}  // namespace ml::httpx
