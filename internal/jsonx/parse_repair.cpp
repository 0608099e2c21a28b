#include "internal/jsonx/parse_repair.h"

#include <cstdint>
#include <cstring>

#include "internal/jsonx/white_space.h"

namespace ml::jsonx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters that may follow a number in valid JSON.
bool EndsNumber(char c) { return c == ',' || c == ']' || c == '}' || IsWhiteSpace(c); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
int32_t EscapedUnit(std::string_view text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int32_t unit = 0;
  for (size_t k = at + 2; k < at + 6; ++k) {
    const int digit = HexValue(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool IsHighSurrogate(int32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(int32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether the digits (no sign) exceed what the parser reads as an integer:
// 2^63 for a negative number, 2^64 - 1 for any other.
bool BeyondIntegerRange(std::string_view digits, bool negative) {
  const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
  if (digits.size() != limit.size()) return digits.size() > limit.size();
  return digits > limit;
}

// Copies the text, replacing pieces; the copy is only made once the first
// piece is replaced.
class Rewriter {
 public:
  explicit Rewriter(std::string_view text) : text_(text) {}

  void Replace(size_t from, size_t to, std::string_view with) {
    if (!changed_) {
      out_.reserve(text_.size() + 64);
      changed_ = true;
    }
    out_.append(text_, copied_, from - copied_);
    out_ += with;
    copied_ = to;
  }

  std::optional<std::string> Finish() {
    if (!changed_) return std::nullopt;
    out_.append(text_, copied_, std::string_view::npos);
    return std::move(out_);
  }

 private:
  std::string_view text_;
  std::string out_;
  size_t copied_ = 0;
  bool changed_ = false;
};

// From just after an opening quote to just after the closing one.
size_t ScanString(std::string_view text, size_t at, Rewriter& rewriter) {
  const char* data = text.data();
  while (at < text.size()) {
    const void* quote = std::memchr(data + at, '"', text.size() - at);
    const size_t end = quote == nullptr ? text.size() : size_t(static_cast<const char*>(quote) - data);
    const void* slash = std::memchr(data + at, '\\', end - at);
    if (slash == nullptr) return quote == nullptr ? text.size() : end + 1;
    const size_t escape = size_t(static_cast<const char*>(slash) - data);
    const int32_t unit = EscapedUnit(text, escape);
    if (unit < 0) {
      at = escape + 2;  // a short escape such as \" or \\, or a malformed one left to the parser
    } else if (IsHighSurrogate(unit) && IsLowSurrogate(EscapedUnit(text, escape + 6))) {
      at = escape + 12;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      rewriter.Replace(escape, escape + 6, "\\ufffd");
      at = escape + 6;
    } else {
      at = escape + 6;
    }
  }
  return text.size();
}

// From the first character of a number to just after it.
size_t ScanNumber(std::string_view text, size_t at, Rewriter& rewriter) {
  const size_t start = at;
  bool integer = true;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '.' || c == 'e' || c == 'E') {
      integer = false;
    } else if (!IsDigit(c) && c != '-' && c != '+') {
      break;
    }
    ++at;
  }
  if (!integer) return at;
  std::string_view token = text.substr(start, at - start);
  const bool negative = token.front() == '-';
  std::string_view digits = negative ? token.substr(1) : token;
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return at;
  for (char c : digits) {
    if (!IsDigit(c)) return at;
  }
  if (negative && digits == "0") {
    rewriter.Replace(start, at, "-0.0");
  } else if (BeyondIntegerRange(digits, negative)) {
    rewriter.Replace(at, at, ".0");
  }
  return at;
}

}  // namespace

std::optional<std::string> RepairForParser(std::string_view json) {
  Rewriter rewriter(json);
  size_t at = 0;
  while (at < json.size()) {
    const char c = json[at];
    if (c == '"') {
      at = ScanString(json, at + 1, rewriter);
    } else if (c == '-' || IsDigit(c)) {
      at = ScanNumber(json, at, rewriter);
    } else {
      ++at;
    }
  }
  return rewriter.Finish();
}

bool MayHoldNegativeZero(std::string_view json) {
  const char* data = json.data();
  size_t at = 0;
  while (at < json.size()) {
    const void* minus = std::memchr(data + at, '-', json.size() - at);
    if (minus == nullptr) return false;
    const size_t sign = size_t(static_cast<const char*>(minus) - data);
    if (sign + 1 < json.size() && json[sign + 1] == '0' && (sign + 2 == json.size() || EndsNumber(json[sign + 2]))) {
      return true;
    }
    at = sign + 1;
  }
  return false;
}

}  // namespace ml::jsonx
