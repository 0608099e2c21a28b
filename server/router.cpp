/*
 * Wraps route handlers before handing them to the HTTP server, so that a request can be delayed,
 * broken or refused before its handler runs. API routes of both handler kinds meet in Serve, which
 * picks one fault, acts on it, checks the bearer token and then calls the handler. Control routes
 * bypass Serve and test the caller's address instead. The registered API lambdas keep a pointer to
 * the Router, which in turn holds references to the server and the shared state, so these three
 * must outlive request handling.
 */
#include "router.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "connection.h"
#include "envelope.h"

namespace standin {
namespace {

constexpr const char* kFaultHeader = "X-Standin-Fault";
constexpr const char* kJsonType = "application/json; charset=utf-8";

bool IsLoopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters from b as a has. The
  // casts matter because tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Compares without stopping at the first difference, so timing tells nothing about the token.
bool SameSecret(std::string_view given, std::string_view expected) {
  // A length mismatch is recorded here because the loop wraps around the expected text: "abab"
  // against "ab" XORs to zero throughout and is refused only by this initial 1.
  unsigned char difference = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ expected[i % std::max<size_t>(expected.size(), 1)]);
  }
  return difference == 0;
}

bool Authorized(const httplib::Request& req, const std::string& token) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // A header with nothing after "Bearer " is refused here. The scheme matches in either case, the
  // token only exactly, so "bearer abc" passes for the token "abc" and "Bearer ABC" does not.
  if (header.size() <= kScheme.size() || !EqualsIgnoreCase(header.substr(0, kScheme.size()), kScheme)) {
    return false;
  }
  return SameSecret(std::string_view(header).substr(kScheme.size()), token);
}

std::string ReasonFor(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "Status " + std::to_string(status);
  }
}

// An envelope padded to `size` bytes with a key that the client's readers drop.
void WriteHuge(httplib::Response& res, int status, size_t size) {
  static const std::string kPrefix = R"({"completed":true,"errors":[],"messages":[],"padding":")";
  static const std::string kSuffix = R"("})";
  // Prefix and suffix take 55 and 2 bytes, so a smaller request still yields 57 bytes of valid
  // JSON. For 100 bytes, positions 55 to 97 hold filler and 98 to 99 close the object.
  const size_t total = std::max(size, kPrefix.size() + kSuffix.size());
  res.status = status;
  res.set_content_provider(total, kJsonType, [total](size_t offset, size_t length, httplib::DataSink& sink) {
    std::string chunk;
    // Each call produces at most 64 KiB and the server asks again from the new offset, so a huge
    // body is never held in memory whole.
    const size_t end = std::min(total, offset + std::min<size_t>(length, 64 * 1024));
    chunk.reserve(end - offset);
    for (size_t at = offset; at < end; ++at) {
      if (at < kPrefix.size()) {
        chunk.push_back(kPrefix[at]);
      } else if (at >= total - kSuffix.size()) {
        chunk.push_back(kSuffix[at - (total - kSuffix.size())]);
      } else {
        chunk.push_back('x');
      }
    }
    return sink.write(chunk.data(), chunk.size());
  });
}

// Promises the whole body in Content-Length, sends its first half and gives up, which
// makes the server close the connection.
void Truncate(httplib::Response& res) {
  std::string body = res.body;
  std::string type = res.get_header_value("Content-Type");
  if (type.empty()) type = kJsonType;
  const size_t size = body.size();
  res.body.clear();
  // The provider call below adds its own Content-Type, and httplib keeps headers in a multimap, so
  // the old entry has to go or two would be sent.
  res.headers.erase("Content-Type");
  res.set_content_provider(size, type, [body = std::move(body)](size_t offset, size_t, httplib::DataSink& sink) {
    // A 100-byte body announces 100 bytes and delivers 50. Returning false then tells httplib that
    // the provider failed.
    const size_t half = body.size() / 2;
    if (offset < half) sink.write(body.data() + offset, half - offset);
    return false;
  });
}

}  // namespace

void Router::Register(const std::string& method, const std::string& pattern, httplib::Server::Handler handler) {
  // Method names are matched in upper case; any other name registers nothing.
  if (method == "GET") {
    server_.Get(pattern, std::move(handler));
  } else if (method == "POST") {
    server_.Post(pattern, std::move(handler));
  } else if (method == "PUT") {
    server_.Put(pattern, std::move(handler));
  } else if (method == "PATCH") {
    server_.Patch(pattern, std::move(handler));
  } else if (method == "DELETE") {
    server_.Delete(pattern, std::move(handler));
  } else if (method == "OPTIONS") {
    server_.Options(pattern, std::move(handler));
  }
}

void Router::Api(const std::string& method, const std::string& pattern, Handler handler) {
  // The plain handler is wrapped to ignore the fault, which leaves Serve with a single handler
  // type to call.
  Api(method, pattern,
      FaultAwareHandler([handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                                       const Fault&) { handler(req, res); }));
}

void Router::Api(const std::string& method, const std::string& pattern, FaultAwareHandler handler) {
  Register(method, pattern, [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    Serve(req, res, handler);
  });
}

void Router::Control(const std::string& method, const std::string& pattern, Handler handler) {
  Register(method, pattern, [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    if (!IsLoopback(req.remote_addr)) {
      WriteError(res, 403, "forbidden", {"The control endpoints answer loopback callers only."});
      return;
    }
    handler(req, res);
  });
}

// Must be called after the other routes are registered: httplib takes the first pattern that
// matches, and this one matches every path.
void Router::Fallback() {
  const Handler missing = [](const httplib::Request& req, httplib::Response& res) {
    WriteError(res, 404, "not_found", {"No resource answers " + req.method + " " + req.path + "."});
  };
  for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) Api(method, R"(.*)", missing);
}

void Router::Serve(const httplib::Request& req, httplib::Response& res, const FaultAwareHandler& handler) {
  std::optional<Fault> fault;
  // A fault in the header applies to this request alone and leaves the armed faults untouched,
  // since Take is not called. An unreadable one ends the request with 400 before the token is
  // looked at.
  if (req.has_header(kFaultHeader)) {
    auto parsed = ParseFault(req.get_header_value(kFaultHeader));
    if (!parsed.ok()) {
      WriteError(res, 400, "invalid_fault", {parsed.error().Message()});
      return;
    }
    fault = std::move(parsed).value();
  } else {
    fault = state_.faults.Take(req.method, req.path);
  }

  // The delay combines with the other faults. Alone, it only postpones the normal answer, and it
  // blocks the thread serving this request.
  if (fault && fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
  if (fault && fault->close) {
    DropConnection(req);
    res.status = 500;  // never seen: the socket is gone
    return;
  }
  // Returns early, so a content type or truncation in the same fault has no effect on a huge body.
  if (fault && fault->hugeBytes) {
    WriteHuge(res, fault->status.value_or(200), *fault->hugeBytes);
    return;
  }

  // Injected answers come before the token check and replace the handler, so they need no valid
  // token and change no stored tests. With a status and malformed together, the status stays and
  // only the body is swapped for broken JSON.
  if (fault && fault->status) {
    WriteError(res, *fault->status, "injected", {ReasonFor(*fault->status) + " (injected failure)"});
    if (fault->malformed) res.set_content(R"({"completed": false, "errors": [ {"message": <html>)", kJsonType);
  } else if (fault && fault->malformed) {
    res.status = 200;
    res.set_content(R"({"completed": true, "data": {"tests": [ this is not JSON)", kJsonType);
  } else if (!Authorized(req, state_.token)) {
    WriteError(res, 401, "unauthorized", {"Authorization has been denied for this request."});
    res.set_header("WWW-Authenticate", R"(Bearer realm="marrowlake", error="invalid_token")");
  } else {
    try {
      handler(req, res, fault.value_or(Fault{}));
    } catch (const std::exception& e) {
      WriteError(res, 500, "internal", {std::string("The service failed to handle the request: ") + e.what()});
    }
  }

  // From here on the fault alters an answer that already exists, whether injected, refused or
  // real. Truncation comes last because it captures the final body and Content-Type.
  if (fault && fault->contentType) {
    res.headers.erase("Content-Type");
    res.set_header("Content-Type", *fault->contentType);
  }
  if (fault && fault->truncated) Truncate(res);
}

}  // namespace standin
