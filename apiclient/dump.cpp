/*
 * Renders a request or a response as the lines of an HTTP/1.1 style message: start line, header
 * fields, an empty line and the body. The line builders work on copies of the headers and put
 * Content-Length last, computed from the body held in memory rather than taken from the headers.
 * DumpRequest and DumpResponse only join those lines.
 */
#include "apiclient/dump.h"

#include <algorithm>
#include <cctype>

#include "internal/fmtx/equal_fold.h"

namespace ml::apiclient {

namespace {

// Header fields in a stable, readable order: User-Agent first, then by name.
Headers DumpOrder(Headers headers) {
  // Names compare by byte, so upper case sorts before lower case; only the User-Agent test ignores
  // case. The stable sort keeps repeated fields of one name in the order they had.
  std::stable_sort(headers.begin(), headers.end(), [](const auto& a, const auto& b) {
    bool a_ua = fmtx::EqualFold(a.first, "User-Agent");
    bool b_ua = fmtx::EqualFold(b.first, "User-Agent");
    if (a_ua != b_ua) return a_ua;
    return a.first < b.first;
  });
  return headers;
}

void AppendHeaders(const Headers& headers, std::vector<std::string>& lines) {
  for (const auto& [name, value] : DumpOrder(headers)) lines.push_back(name + ": " + value);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The break goes between lines and not after the last one, so the body ends the text
    // unchanged. The empty line before it yields the blank line: "A", "", "body" becomes
    // "A\r\n\r\nbody".
    if (i > 0) out += kDumpLineBreak;
    out += lines[i];
  }
  return out;
}

struct UrlParts {
  std::string host;         // host[:port]
  std::string request_uri;  // /path?query
};

// Splits without validating. After the scheme is cut, "user@host:8080?x=1#top" loses "#top", the
// authority ends at '?', the part up to '@' is dropped, and the result is host "host:8080" with
// request_uri "/?x=1".
UrlParts SplitUrl(const std::string& url) {
  UrlParts parts;
  std::string rest = url;
  auto scheme_end = rest.find("://");
  if (scheme_end != std::string::npos) rest = rest.substr(scheme_end + 3);
  // The fragment goes first, so that a '/' or '?' inside it is not taken for the start of the
  // path.
  auto fragment = rest.find('#');
  if (fragment != std::string::npos) rest.resize(fragment);
  auto path_start = rest.find_first_of("/?");
  std::string authority = rest.substr(0, path_start);
  auto at = authority.rfind('@');
  parts.host = at == std::string::npos ? authority : authority.substr(at + 1);
  parts.request_uri = path_start == std::string::npos ? "/" : rest.substr(path_start);
  // front() has a character to read: the text is either "/" or starts with the '/' or '?' just
  // found.
  if (parts.request_uri.front() == '?') parts.request_uri.insert(0, "/");
  return parts;
}

// Integer division puts 100 to 199 together; these codes, 204 and 304 describe answers without a
// body, so no length is printed for them.
bool ResponseMayHaveLength(int code) { return !(code / 100 == 1 || code == 204 || code == 304); }

}  // namespace

std::vector<std::string> DumpRequestLines(const HttpRequest& request) {
  UrlParts parts = SplitUrl(request.url);
  std::vector<std::string> lines = {request.method + " " + parts.request_uri + " HTTP/1.1", "Host: " + parts.host};
  Headers headers = request.headers;
  // Host is already printed from the URL and the length is computed below, so both are removed to
  // avoid printing them twice.
  DelHeader(headers, "Host");
  DelHeader(headers, "Content-Length");
  AppendHeaders(headers, lines);
  // An absent and an empty body look the same in the dump: no length line, and an empty last line.
  if (request.body && !request.body->empty())
    lines.push_back("Content-Length: " + std::to_string(request.body->size()));
  lines.emplace_back();
  lines.push_back(request.body ? *request.body : std::string());
  return lines;
}

std::vector<std::string> DumpResponseLines(const HttpResponse& response) {
  std::vector<std::string> lines = {(response.proto.empty() ? std::string("HTTP/1.1") : response.proto) + " " +
                                    response.status};
  Headers headers = response.headers;
  DelHeader(headers, "Content-Length");
  AppendHeaders(headers, lines);
  // Unlike in a request, an empty body still gets a line here: a 200 without content prints
  // "Content-Length: 0".
  if (ResponseMayHaveLength(response.status_code)) {
    lines.push_back("Content-Length: " + std::to_string(response.body.size()));
  }
  lines.emplace_back();
  lines.push_back(response.body);
  return lines;
}

std::string DumpRequest(const HttpRequest& request) { return Joined(DumpRequestLines(request)); }

std::string DumpResponse(const HttpResponse& response) { return Joined(DumpResponseLines(response)); }

}  // namespace ml::apiclient
