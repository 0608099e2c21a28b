/*
 * Searches and edits header lists field by field, vets them, and passes requests to a transport.
 * Do returns its answer directly, while Send and Receive are two halves of one exchange tied
 * together by a key. Both sending paths run CheckHeaders first, so a refused header reaches no
 * transport. Answers already known at Send wait in answered_, which Receive empties before it asks
 * the stream transport for more. Send and Receive choose the transport by the same order of
 * preference, so the transport fields must stay the same between them, or Receive asks a different
 * one.
 */
#include "apiclient/http.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "internal/fmtx/equal_fold.h"
#include "internal/fmtx/sprintf.h"

namespace ml::apiclient {

// A missing field and a field with an empty value both give empty text; HasHeader tells them
// apart.
std::string HeaderValue(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (fmtx::EqualFold(key, name)) return value;
  }
  return "";
}

bool HasHeader(const Headers& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return fmtx::EqualFold(h.first, name); });
}

void DelHeader(Headers& headers, std::string_view name) {
  std::erase_if(headers, [&](const auto& h) { return fmtx::EqualFold(h.first, name); });
}

// The first match keeps its place and its spelling: setting "content-type" in a list that holds
// "Content-Type" changes only the value. The new name is used only when the field is appended.
void SetHeader(Headers& headers, std::string name, std::string value) {
  auto it = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return fmtx::EqualFold(h.first, name); });
  if (it == headers.end()) {
    headers.emplace_back(std::move(name), std::move(value));
    return;
  }
  it->second = std::move(value);
  // Later fields of the same name would otherwise still be sent.
  auto rest = std::next(it);
  headers.erase(std::remove_if(rest, headers.end(), [&](const auto& h) { return fmtx::EqualFold(h.first, name); }),
                headers.end());
}

// A letter is raised at the start and after each hyphen, and the others are lowered:
// "x-request-ID" becomes "X-Request-Id".
std::string CanonicalHeaderKey(std::string_view name) {
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    // toupper and tolower are undefined for negative values, which bytes from 0x80 up would be
    // where char is signed.
    auto u = static_cast<unsigned char>(c);
    if (c == ' ' || u >= 0x80) return std::string(name);  // not a token: leave it alone
    c = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
    upper = c == '-';
  }
  return out;
}

namespace {

// RFC 9110 token characters.
bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  // strchr also finds the terminating zero of its string, so without the second test a NUL byte
  // would count as a token character.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

// Horizontal tab is allowed by the field grammar, but no value this program
// sends has one, and in a credential it is a mistake as much as a line break.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

bool HoldsControlCharacter(std::string_view value) {
  // The comparison has to be made on unsigned values: a byte such as 0xC3, negative as a signed
  // char, would otherwise fall below 0x20 and UTF-8 text would be refused.
  return std::any_of(value.begin(), value.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

Status CheckHeaders(const Headers& headers) {
  for (const auto& [name, value] : headers) {
    // all_of holds for an empty range, so an empty name needs its own test. The error quotes the
    // name with %q because it may hold unprintable characters; below, the name has already passed
    // and prints plainly.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); })) {
      return Error::New(fmtx::Sprintf("invalid header field name %q", name));
    }
    if (HoldsControlCharacter(value)) {
      return Error::New(
          fmtx::Sprintf("invalid value for header %s: it holds a control character (such as a line break)", name));
    }
  }
  return Status::Ok();
}

Result<HttpResponse> HttpClient::Do(HttpRequest& request) {
  ML_TRY(CheckHeaders(request.headers));
  // The local shared_ptr keeps the transport alive until RoundTrip returns, even if the member is
  // replaced meanwhile.
  std::shared_ptr<RoundTripper> t = transport ? transport : DefaultTransport();
  return t->RoundTrip(request);
}

// There is no return value to carry a failure, so a refused request is answered with its error
// under its own key, and the caller meets it in Receive like any other answer.
void HttpClient::Send(uint64_t key, HttpRequest request) {
  if (Status checked = CheckHeaders(request.headers); !checked.ok()) {
    answered_.emplace_back(key, checked.error());
    return;
  }
  if (stream_transport) return stream_transport->Send(key, std::move(request));
  if (!transport) return DefaultStreamTransport()->Send(key, std::move(request));
  // This path blocks until the client's own transport has answered; requests sent this way run one
  // after another.
  answered_.emplace_back(key, transport->RoundTrip(request));
}

std::vector<KeyedResponse> HttpClient::Receive(std::chrono::nanoseconds at_most) {
  std::vector<KeyedResponse> answers = std::move(answered_);
  // A moved-from vector is valid but its content is unspecified; clearing it makes sure no answer
  // is handed out twice.
  answered_.clear();
  // With answers at hand the stream is only polled. If one request was refused at Send and at_most
  // is five seconds, the refusal is returned without waiting for the requests still on their way.
  if (!answers.empty()) at_most = std::chrono::nanoseconds(0);
  std::shared_ptr<StreamRoundTripper> stream = stream_transport;
  // With only a plain transport, stream stays null: its answers were all stored at Send, so
  // Receive returns at once, possibly with nothing, whatever at_most says.
  if (!stream && !transport) stream = DefaultStreamTransport();
  if (stream) {
    for (KeyedResponse& answer : stream->Receive(at_most)) answers.push_back(std::move(answer));
  }
  return answers;
}

// Codes without a case, such as 226 or 306, take the default, so a caller that joins code and
// phrase must allow for empty text.
std::string StatusText(int code) {
  switch (code) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Request Entity Too Large";
    case 414:
      return "Request URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Requested Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return "";
  }
}

}  // namespace ml::apiclient
