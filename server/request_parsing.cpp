/*
 * Turns raw request text into typed values, and bad input into an error whose message quotes the
 * text or says what was expected. ParseIdList splits its text and leaves the checking of single
 * IDs to ParseId.
 */
#include "request_parsing.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace standin {
namespace {

std::string Lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

ml::Result<nlohmann::json> ParseJsonBody(const httplib::Request& req) {
  if (req.body.empty()) return ml::Error::New("the request has no body; a JSON body is required");
  // The parser throws on malformed input; catching it here gives callers one way to learn of a
  // failure.
  try {
    return nlohmann::json::parse(req.body);
  } catch (const nlohmann::json::exception& e) {
    return ml::Error::New(std::string("the request body is not valid JSON: ") + e.what());
  }
}

ml::Result<int64_t> ParseId(const std::string& text, const std::string& what) {
  std::string trimmed = text;
  // For text made up of spaces, the first erase removes everything and the second has nothing left
  // to do, so the empty test below refuses it. Zero, -3 and 7a are refused as well.
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (trimmed.empty() || ec != std::errc() || end != trimmed.data() + trimmed.size() || value <= 0) {
    return ml::Error::New("'" + text + "' is not a valid " + what + "; a positive integer is expected");
  }
  return value;
}

ml::Result<std::vector<int64_t>> ParseIdList(const std::string& text) {
  std::string decoded = text;
  // Turns %2C and %2c into commas, so 7%2C8 reads as 7,8. Any other text after %2 is left alone,
  // and the search moves on by one character.
  for (size_t at = 0; (at = decoded.find("%2", at)) != std::string::npos;) {
    if (at + 2 < decoded.size() && (decoded[at + 2] == 'C' || decoded[at + 2] == 'c')) {
      decoded.replace(at, 3, ",");
    } else {
      ++at;
    }
  }
  std::vector<int64_t> ids;
  size_t start = 0;
  while (true) {
    const size_t comma = decoded.find(',', start);
    // For the last piece comma is npos, and substr cuts the huge length down to the rest of the
    // text. An empty piece, as in 7,,8, makes the whole list fail.
    ML_ASSIGN_OR_RETURN(int64_t id, ParseId(decoded.substr(start, comma - start), "test ID"));
    // Keeps the order of first appearance: 8,7,8 gives 8,7.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

ml::Result<bool> BoolParam(const httplib::Request& req, const std::string& name, bool fallback) {
  if (!req.has_param(name)) return fallback;
  const std::string value = Lower(req.get_param_value(name));
  if (value == "true") return true;
  if (value == "false") return false;
  return ml::Error::New("The value '" + req.get_param_value(name) + "' is not valid for " + name +
                        "; use true or false.");
}

}  // namespace standin
