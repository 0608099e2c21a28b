/*
 * Turns text into URL pieces and back. Encoding walks the bytes and replaces those outside an
 * allowed set with a '%' and two hex digits; decoding reverses this and reports a broken escape to
 * its caller. Query pairs that fail to decode are dropped one at a time, while a bad escape in the
 * path or user information fails the whole URL. No state is shared: each function works on its
 * arguments and returns a new value.
 */
#include "apiclient/url.h"

#include <cctype>

#include "internal/fmtx/sprintf.h"

namespace ml::apiclient {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The parameter is unsigned because std::isalnum is undefined for negative values, which a plain
// char can hold for bytes above 0x7F.
bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

// The high four bits come first: '/' is 0x2F, so it becomes "%2F".
void AppendEscaped(unsigned char c, std::string& out) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

// Returns -1 for a character that is no hex digit; the callers test for a negative result to
// detect a broken escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes a query component; false on a broken escape.
bool QueryUnescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 2 >= 2 fails
      // it before text[2] is read.
      if (i + 2 >= text.size()) return false;
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return true;
}

// The search resumes behind the inserted text, so a replacement is never matched again. `from`
// must not be empty, since it would match at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

// '/' is escaped too, so a whole path passed here would lose its separators. '%' is escaped as
// well: "%20" comes out as "%2520".
std::string PathEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || c == '$' || c == '&' || c == '+' || c == ':' || c == '=' || c == '@') {
      out += ch;
    } else {
      AppendEscaped(c, out);
    }
  }
  return out;
}

std::string QueryEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      AppendEscaped(c, out);
    }
  }
  return out;
}

std::string EncodeQuery(const QueryParams& query) {
  std::string out;
  for (const auto& [key, values] : query) {
    // Escaping first keeps the replacements exact: a key holding the literal text "%5B" is now
    // "%255B", which does not contain "%5B", so only real brackets are restored.
    std::string escaped_key = QueryEscape(key);
    // Keys such as "filter[name]" stay readable for the server.
    ReplaceAll(escaped_key, "%5B", "[");
    ReplaceAll(escaped_key, "%5D", "]");
    for (const auto& value : values) {
      // Testing the output rather than an index puts '&' between pairs across keys as well; a key
      // without values adds nothing.
      if (!out.empty()) out += '&';
      out += escaped_key;
      out += '=';
      out += QueryEscape(value);
    }
  }
  return out;
}

QueryParams ParseQuery(std::string_view raw) {
  QueryParams query;
  while (!raw.empty()) {
    size_t amp = raw.find('&');
    std::string_view piece = raw.substr(0, amp);
    raw = amp == std::string_view::npos ? std::string_view() : raw.substr(amp + 1);
    // A ';' drops the whole piece: "a=1;b=2&c=3" yields only c.
    if (piece.empty() || piece.find(';') != std::string_view::npos) continue;
    size_t eq = piece.find('=');
    std::string key;
    std::string value;
    // Without '=' eq is npos, so the entire piece is the key and its value stays empty.
    if (!QueryUnescape(piece.substr(0, eq), key)) continue;
    if (eq != std::string_view::npos && !QueryUnescape(piece.substr(eq + 1), value)) continue;
    query[key].push_back(value);
  }
  return query;
}

std::string ParsedURL::String() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (has_authority || !host.empty()) out += "//" + host;
  out += path;
  if (!raw_query.empty()) out += "?" + raw_query;
  return out;
}

namespace {

// Where a '%' starts no escape of two hex digits; npos when every one does.
size_t BadEscapeAt(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// The order of the cuts matters: the fragment goes first, so a '?' behind '#' starts no query, and
// the query goes before the host, so a '/' inside it cannot end the host.
Result<ParsedURL> ParseURL(std::string_view text) {
  auto fail = [&](const std::string& why) { return Error::New(fmtx::Sprintf("parse %q: %s", std::string(text), why)); };
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return fail("net/url: invalid control character in URL");
  }
  ParsedURL url;
  std::string_view rest = text;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
  // A scheme is letters, digits, '+', '-' or '.' before the first ':', starting with a letter.
  size_t colon = rest.find(':');
  // A host and port without "//" reads as a scheme: "localhost:8080/x" gives scheme "localhost"
  // and path "8080/x".
  if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    bool is_scheme = true;
    for (size_t i = 0; i < colon; ++i) {
      auto c = static_cast<unsigned char>(rest[i]);
      if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') is_scheme = false;
    }
    if (is_scheme) {
      url.scheme = std::string(rest.substr(0, colon));
      for (char& c : url.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      rest = rest.substr(colon + 1);
    }
  } else if (colon == 0) {
    return fail("missing protocol scheme");
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    url.raw_query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  if (rest.substr(0, 2) == "//") {
    url.has_authority = true;
    rest = rest.substr(2);
    size_t slash = rest.find('/');
    url.host = std::string(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The user information before the host may hold escapes (a password
    // with '@' or ':' in it must); the host name may not.
    const size_t at = url.host.rfind('@');
    const std::string_view user_info =
        at == std::string::npos ? std::string_view() : std::string_view(url.host).substr(0, at);
    const std::string_view host_name =
        at == std::string::npos ? std::string_view(url.host) : std::string_view(url.host).substr(at + 1);
    if (const size_t bad = host_name.find_first_of(" %"); bad != std::string_view::npos) {
      return fail(fmtx::Sprintf("invalid character %q in host name", std::string(host_name.substr(bad, 1))));
    }
    if (const size_t bad = BadEscapeAt(user_info); bad != std::string_view::npos) {
      return fail(fmtx::Sprintf("invalid URL escape %q", std::string(user_info.substr(bad, 3))));
    }
  }
  if (const size_t bad = BadEscapeAt(rest); bad != std::string_view::npos) {
    return fail(fmtx::Sprintf("invalid URL escape %q", std::string(rest.substr(bad, 3))));
  }
  url.path = std::string(rest);
  return url;
}

}  // namespace ml::apiclient
