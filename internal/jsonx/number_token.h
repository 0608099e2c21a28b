// A JSON number token read without a document, the way the parser reads it:
// integers first as 64-bit integers ("-0" keeps its sign), beyond them as the
// nearest double. The reader of written text uses it, so that the output
// prints what the document would.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "internal/fmtx/read_double.h"

namespace ml::jsonx {

// JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
inline bool IsJsonNumber(std::string_view t) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  if (i < t.size() && t[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

// For a JSON number that no double holds: whether it lies nearer zero than
// the least double rather than beyond the largest, by the place of its first
// significant digit (a long exponent is capped, which cannot change the side).
inline bool NearerZeroThanAnyDouble(std::string_view t) {
  size_t i = t.front() == '-' ? 1 : 0;
  int64_t place = 0;  // of the first significant digit: 1 for units, 0 for tenths, -1 for hundredths
  bool significant = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    significant |= t[i] != '0';
    if (significant) ++place;
  }
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      if (significant) continue;
      if (t[i] != '0') {
        significant = true;
      } else {
        --place;
      }
    }
  }
  int64_t exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    const bool negative = ++i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size(); ++i) {
      if (exponent < 1000000) exponent = exponent * 10 + (t[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return place + exponent < 0;
}

// False when `token` is not a JSON number or no double holds it. A number
// nearer zero than the least double reads as zero with its sign, as the
// parser reads it; one beyond the largest is refused, as the parser refuses it.
inline bool ReadNumberToken(std::string_view token, double& out) {
  if (!IsJsonNumber(token)) return false;
  const char* first = token.data();
  const char* last = token.data() + token.size();
  if (token.find_first_of(".eE") == std::string_view::npos) {
    int64_t as_int = 0;
    uint64_t as_uint = 0;
    if (auto r = std::from_chars(first, last, as_int); r.ec == std::errc() && r.ptr == last) {
      out = as_int == 0 && *first == '-' ? -0.0 : static_cast<double>(as_int);
      return true;
    }
    if (auto u = std::from_chars(first, last, as_uint); u.ec == std::errc() && u.ptr == last) {
      out = static_cast<double>(as_uint);
      return true;
    }
  }
  double value = 0;
  auto [end, ec] = fmtx::ReadDouble(first, last, value);
  if (ec == std::errc::result_out_of_range && end == last && NearerZeroThanAnyDouble(token)) {
    out = *first == '-' ? -0.0 : 0.0;
    return true;
  }
  if (ec != std::errc() || end != last) return false;
  out = value;
  return true;
}

}  // namespace ml::jsonx
