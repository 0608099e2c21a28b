// A number read from text by simdjson's on-demand reader the way the document
// reader reads it after its repairs (parse_repair.h): every integer the
// parser types as one converted to a double, an integer beyond 64 bits as the
// nearest double, and "-0" with its sign, which the parser would type as the
// integer 0. Readers that follow text without building a document use it, so
// that they print what the document would.
#pragma once

#include <simdjson.h>

#include <charconv>
#include <string_view>
#include <system_error>

#include "internal/fmtx/read_double.h"

namespace ml::jsonx {

// The nearest double to a number token, as the document reader rounds it;
// false for what is not a number or what no double holds.
inline bool NearestDouble(std::string_view token, double& out) {
  double d = 0;
  const auto [end, error] = fmtx::ReadDouble(token.data(), token.data() + token.size(), d);
  if (error != std::errc() || end == token.data()) return false;
  out = d;
  return true;
}

inline bool ReadOnDemandNumber(simdjson::ondemand::value& value, double& out) {
  const std::string_view token = value.raw_json_token();
  simdjson::ondemand::number number;
  if (value.get_number().get(number) != simdjson::SUCCESS) {
    // A failed read leaves the value where it was, so it can be read again;
    // what no double holds (1e400) stays refused. The on-demand reader's own
    // result is not trusted for such tokens (a fraction after more digits than
    // an integer holds reads as 0): the token decides.
    if (value.get_double().get(out) != simdjson::SUCCESS) return false;
    NearestDouble(token, out);
    return true;
  }
  if (number.is_int64()) {
    out = double(number.get_int64());
    if (out == 0 && !token.empty() && token.front() == '-') out = -0.0;
  } else if (number.is_uint64()) {
    out = double(number.get_uint64());
  } else {
    out = number.get_double();
    NearestDouble(token, out);
  }
  return true;
}

}  // namespace ml::jsonx
