#pragma once

// Reading a double from text, as std::from_chars does in its general form:
// an optional minus sign, decimal digits with an optional point and
// exponent, or "inf", "infinity" and "nan"; the nearest double; a value
// beyond a double's range is result_out_of_range and leaves `value` alone.
// Standard libraries without that overload (libc++ before 20) get the C
// library's correctly rounded strtod in the C locale, on the same text.

#include <locale.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace ml::fmtx {

namespace read_double_detail {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of `word` at the start of [p, last), case-insensitive; 0 when absent.
inline size_t WordAt(const char* p, const char* last, std::string_view word) {
  if (static_cast<size_t>(last - p) < word.size()) return 0;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) return 0;
  }
  return word.size();
}

inline locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

// The same reading through strtod; compiled everywhere, so that it is tested
// against std::from_chars where both exist.
inline std::from_chars_result ReadDoubleStrtod(const char* first, const char* last, double& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  bool digits = false;
  bool nonzero = false;
  while (p != last && IsDigit(*p)) {
    digits = true;
    nonzero |= *p++ != '0';
  }
  if (p != last && *p == '.') {
    const char* q = p + 1;
    bool fraction = false;
    while (q != last && IsDigit(*q)) {
      fraction = true;
      nonzero |= *q++ != '0';
    }
    if (digits || fraction) {
      p = q;
      digits = true;
    }
  }
  if (digits) {
    if (p != last && (*p == 'e' || *p == 'E')) {
      const char* q = p + 1;
      if (q != last && (*q == '+' || *q == '-')) ++q;
      if (q != last && IsDigit(*q)) {
        while (q != last && IsDigit(*q)) ++q;
        p = q;
      }
    }
  } else if (size_t n = WordAt(p, last, "infinity") ? 8 : WordAt(p, last, "inf")) {
    p += n;
  } else if (WordAt(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {  // nan(chars): letters, digits and underscores
      const char* q = p + 1;
      while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
  } else {
    return {first, std::errc::invalid_argument};
  }
  const std::string text(first, p);
  const double read = strtod_l(text.c_str(), nullptr, CLocale());
  if (digits && (std::isinf(read) || (read == 0 && nonzero))) return {p, std::errc::result_out_of_range};
  value = read;
  return {p, std::errc{}};
}

}  // namespace read_double_detail

inline std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return read_double_detail::ReadDoubleStrtod(first, last, value);
#endif
}

}  // namespace ml::fmtx
