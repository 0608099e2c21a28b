// The HTTP exchange types of the API client and the replaceable transport
// through which every request leaves the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::apiclient {

// Header fields in the order they are sent or were received; a name may repeat.
using Headers = std::vector<std::pair<std::string, std::string>>;

// The first value of the named header (names compare without regard to case), or empty text.
std::string HeaderValue(const Headers& headers, std::string_view name);
bool HasHeader(const Headers& headers, std::string_view name);
// Removes every field of that name.
void DelHeader(Headers& headers, std::string_view name);
// Replaces every field of that name by one field with the value.
void SetHeader(Headers& headers, std::string name, std::string value);
// The conventional spelling of a header name: "content-type" -> "Content-Type".
std::string CanonicalHeaderKey(std::string_view name);
// Whether every field can be sent as it stands: a name of token characters and
// a value without control characters, since a line break would end the field
// and let the rest arrive as a header of its own. The error names the field,
// never its value, which may be a credential.
Status CheckHeaders(const Headers& headers);
// Whether a header value holds a character CheckHeaders refuses in it.
bool HoldsControlCharacter(std::string_view value);

struct HttpRequest {
  std::string method;
  std::string url;
  Headers headers;
  std::optional<std::string> body;  // absent: no body at all
  Context context;
};

struct HttpResponse {
  int status_code = 0;
  std::string status;  // "404 Not Found"
  std::string proto;   // "HTTP/1.1", "HTTP/2.0"
  Headers headers;
  std::string body;  // read whole; callers may read it again
};

// Sends one request and returns the whole response.
class RoundTripper {
 public:
  virtual ~RoundTripper() = default;
  virtual Result<HttpResponse> RoundTrip(HttpRequest& request) = 0;
};

// An answer, or why none came, and the key its request was sent with.
using KeyedResponse = std::pair<uint64_t, Result<HttpResponse>>;

// Sends requests one by one without waiting, and hands their answers back as
// they come, so that one slow answer holds back no other.
class StreamRoundTripper {
 public:
  virtual ~StreamRoundTripper() = default;
  virtual void Send(uint64_t key, HttpRequest request) = 0;
  // Waits at most `at_most` for answers; returns as soon as some came (with
  // every other that came meanwhile), or when the cancellation of a request
  // still on its way fires (WithCancellation). Empty when none came.
  virtual std::vector<KeyedResponse> Receive(std::chrono::nanoseconds at_most) = 0;
};

class HttpClient {
 public:
  HttpClient() = default;
  explicit HttpClient(std::shared_ptr<RoundTripper> t) : transport(std::move(t)) {}

  // Sends through the transport; a client without one uses the default
  // transport. A request with a header that CheckHeaders refuses is not sent.
  Result<HttpResponse> Do(HttpRequest& request);
  // Through the stream transport. A client without one sends through its own
  // transport when it has one, the answer kept for Receive, and through the
  // default stream transport otherwise.
  void Send(uint64_t key, HttpRequest request);
  std::vector<KeyedResponse> Receive(std::chrono::nanoseconds at_most);

  std::shared_ptr<RoundTripper> transport;
  std::shared_ptr<StreamRoundTripper> stream_transport;

 private:
  std::vector<KeyedResponse> answered_;  // answers that came at Send
};

// The process-wide transport that clients without one of their own share.
// Declared here and defined by the transport the program links
// (internal/httpx/curl_transport.cpp), so that this library names no transport.
std::shared_ptr<RoundTripper> DefaultTransport();
// Likewise for requests whose answers are taken as they come (internal/httpx/curl_stream_transport.cpp).
std::shared_ptr<StreamRoundTripper> DefaultStreamTransport();

// The room to reserve for a response body that announces `announced` bytes
// (0: none). Transports call it once the length is known, before the body
// arrives; the decoder that reads answers defines it (apiclient/decode.cpp)
// and gets memory ready for a large one there.
size_t RoomForAnnouncedBody(size_t announced);

// The reason phrase of a status code ("Not Found"), empty for unknown codes.
std::string StatusText(int code);

}  // namespace ml::apiclient
