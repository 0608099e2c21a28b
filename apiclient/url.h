// URL pieces the request preparation needs: escaping, query encoding and a
// small parser that keeps the path exactly as written.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "internal/errors/error.h"

namespace ml::apiclient {

// Query values by key, each key with its values in the order added.
using QueryParams = std::map<std::string, std::vector<std::string>>;

// Escapes one path segment: unreserved characters and $&+:=@ stay.
std::string PathEscape(std::string_view text);
// Escapes a query key or value: unreserved characters stay, space becomes '+'.
std::string QueryEscape(std::string_view text);
// Keys in ascending byte order, '[' and ']' left readable in keys.
std::string EncodeQuery(const QueryParams& query);
// Decodes "a=1&b=2"; malformed pairs are skipped.
QueryParams ParseQuery(std::string_view raw);

struct ParsedURL {
  std::string scheme;
  std::string host;  // host[:port], may be empty
  std::string path;  // as written, escapes kept
  std::string raw_query;
  bool has_authority = false;

  std::string String() const;
};

Result<ParsedURL> ParseURL(std::string_view text);

}  // namespace ml::apiclient
