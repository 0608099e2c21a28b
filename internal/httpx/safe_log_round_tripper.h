// A transport wrapper that, at debug verbosity, logs every exchange in wire
// form with credentials and password-like JSON values removed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/http.h"
#include "internal/jsonx/value.h"

namespace ml::httpx {

// Request headers that never reach the log.
extern const std::vector<std::string> kRedactedRequestHeaders;
// JSON property names whose values are logged as "REDACTED".
extern const std::vector<std::string> kSensitiveJSONKeys;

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

// An HTTP client over the default transports, dumping exchanges when debug is on.
// It sets no overall time limit on a request.
std::shared_ptr<apiclient::HttpClient> NewSafeLogClient(bool debug);

// The body with sensitive values masked, re-serialised compactly with sorted
// keys; bodies that are empty or not JSON come back unchanged.
std::string redactJSON(std::string_view body, const std::vector<std::string>& sensitive);
void redactRecursive(jsonx::Value& value, const std::vector<std::string>& sensitive);
// Whole-name match without regard to case: "PASSWORD" is sensitive, "passwordIds" is not.
bool isSensitiveKey(std::string_view key, const std::vector<std::string>& sensitive);

// Wire forms as written to the log.
std::string DumpRequest(const apiclient::HttpRequest& request);
std::string DumpResponse(const apiclient::HttpResponse& response);

}  // namespace ml::httpx
