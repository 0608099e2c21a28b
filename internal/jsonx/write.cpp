/*
 * Turns a Value tree into JSON text appended to a caller's string, and supplies the string and
 * number primitives for it. Write and WriteIndent both enter the recursive WriteValue, which hands
 * strings to WriteString and numbers to AppendExactInteger, then to WriteDouble. WriteDouble and
 * WriteFloat32 share AppendNumber, which lays out the digits to_chars found. An error arises only
 * from a NaN or an infinity, and what was appended before it stays in the output.
 */
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "internal/fmtx/sprintf.h"
#include "internal/jsonx/escape.h"
#include "internal/jsonx/value.h"
#include "internal/unicode/utf8.h"

namespace ml::jsonx {

namespace {

// Writes the shortest round-trip digits of a number, given as to_chars'
// scientific output ("d.ddde+XX"), in the form Go's encoder picks: exponent form
// (with e-07 shortened to e-7) or plain decimal padded with zeros.
void AppendNumber(const char* begin, const char* end, bool exponent_form, std::string& out) {
  // to_chars gives the exponent at least two digits, so 1.5e-07 loses its zero and becomes 1.5e-7,
  // while e-10 and e+21 pass unchanged.
  if (exponent_form) {
    size_t n = size_t(end - begin);
    if (n >= 4 && begin[n - 4] == 'e' && begin[n - 3] == '-' && begin[n - 2] == '0') {
      out.append(begin, n - 2);
      out += begin[n - 1];
    } else {
      out.append(begin, n);
    }
    return;
  }
  const char* p = begin;
  if (*p == '-') out += *p++;
  std::string digits;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  int exponent = 0;
  // from_chars reads a minus sign but rejects a plus, so the plus is stepped over.
  if (p != end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  // 1.2345e+02 has point 3 and becomes 123.45; 1e-06 has point -5, so five zeros follow "0.";
  // 1.5e+20 has point 21, so 19 zeros follow the digits 15.
  int point = exponent + 1;  // digits before the decimal point
  if (point <= 0) {
    out += "0.";
    out.append(size_t(-point), '0');
    out += digits;
  } else if (size_t(point) >= digits.size()) {
    out += digits;
    out.append(size_t(point) - digits.size(), '0');
  } else {
    out.append(digits, 0, size_t(point));
    out += '.';
    out.append(digits, size_t(point), std::string::npos);
  }
}

// NaN is tested first because it compares false with everything and would otherwise be named -Inf.
Error UnsupportedValue(double value) {
  const char* text = std::isnan(value) ? "NaN" : (value > 0 ? "+Inf" : "-Inf");
  return Error::New(fmtx::Sprintf("json: unsupported value: %s", text));
}

void Newline(std::string& out, std::string_view prefix, std::string_view indent, int depth) {
  out += '\n';
  out += prefix;
  for (int i = 0; i < depth; ++i) out += indent;
}

// Members are written in the order they are stored: the sorted keys of the output rest on
// Value::Object being kept sorted, since nothing is sorted here.
Status WriteValue(const Value& value, std::string& out, bool indented, std::string_view prefix, std::string_view indent,
                  int depth) {
  switch (value.type()) {
    case Value::Type::kNull:
      out += "null";
      return Status::Ok();
    case Value::Type::kBool:
      out += value.AsBool() ? "true" : "false";
      return Status::Ok();
    case Value::Type::kNumber:
      // This must come before AsNumber, which has only the nearest double: 9007199254740993 would
      // come out as 9007199254740992.
      if (value.AppendExactInteger(out)) return Status::Ok();
      return WriteDouble(value.AsNumber(), out);
    case Value::Type::kString:
      WriteString(value.AsString(), out);
      return Status::Ok();
    case Value::Type::kArray: {
      const Value::Array& items = value.AsArray();
      out += '[';
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        if (indented) Newline(out, prefix, indent, depth + 1);
        ML_TRY(WriteValue(items[i], out, indented, prefix, indent, depth + 1));
      }
      // The closing bracket sits one level further out than the elements; an empty array stays []
      // in indented form too.
      if (indented && !items.empty()) Newline(out, prefix, indent, depth);
      out += ']';
      return Status::Ok();
    }
    case Value::Type::kObject: {
      const Value::Object& members = value.AsObject();
      out += '{';
      for (size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        if (indented) Newline(out, prefix, indent, depth + 1);
        WriteString(members[i].first, out);
        out += indented ? ": " : ":";
        ML_TRY(WriteValue(members[i].second, out, indented, prefix, indent, depth + 1));
      }
      if (indented && !members.empty()) Newline(out, prefix, indent, depth);
      out += '}';
      return Status::Ok();
    }
  }
  return Status::Ok();
}

}  // namespace

// The bytes from start to i are a pending run that needs no change. It is copied in one append
// when an escape interrupts it or the text ends, so each escape must flush the run and then move
// start past the character it replaces.
void WriteString(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (WrittenAsIs(c)) {
        ++i;
        continue;
      }
      out.append(text, start, i - start);
      out += AsciiEscape(c);
      start = ++i;
      continue;
    }
    const unicode::Decoded decoded = unicode::DecodeUTF8(text, i);
    const char32_t cp = decoded.code_point;
    const size_t len = decoded.length;
    // A byte that does not decode is replaced alone and decoding resumes at the next one, so the
    // output stays valid UTF-8.
    if (len == 0) {
      out.append(text, start, i - start);
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    // A character that is not in the table stays in the pending run and is copied as its UTF-8
    // bytes.
    for (const WideEscape& wide : kWideEscapes) {
      if (cp != wide.code_point) continue;
      out.append(text, start, i - start);
      out += wide.escape;
      start = i + len;
      break;
    }
    i += len;
  }
  out.append(text, start, text.size() - start);
  out += '"';
}

Status WriteDouble(double value, std::string& out) {
  if (!std::isfinite(value)) return UnsupportedValue(value);
  double magnitude = std::fabs(value);
  // Whole numbers below 10^15 are exact and their shortest form is their
  // digits; negative zero keeps its sign through the general path.
  if (magnitude < 1e15 && value == std::trunc(value) && !(value == 0 && std::signbit(value))) {
    WriteInt(static_cast<int64_t>(value), out);
    return Status::Ok();
  }
  char buffer[64];
  // Zero is kept out of the exponent form, so negative zero, "-0e+00" from to_chars, ends as -0.
  bool exponent = magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21);
  // Without a precision argument to_chars gives the shortest digits that read back as the same
  // double; these fit the buffer with room to spare.
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  AppendNumber(buffer, result.ptr, exponent, out);
  return Status::Ok();
}

// Splits the token into whole digits and fraction, drops the fraction's trailing zeros and counts
// what is left: 12.500 keeps the fraction 5, has 3 significant digits and is written 12.5. The
// output is touched only after the last check, so a refusal leaves it unchanged.
bool WriteShortDecimal(std::string_view t, std::string& out) {
  // Decimals of this many significant digits survive the trip to a double
  // and back; no shorter digits then read as the same double.
  constexpr size_t kExactDigits = std::numeric_limits<double>::digits10;
  const size_t sign = !t.empty() && t.front() == '-' ? 1 : 0;
  size_t i = sign;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  const size_t whole_end = i;
  if (whole_end == sign || (t[sign] == '0' && whole_end - sign > 1)) return false;
  size_t fraction = i;
  size_t fraction_end = i;
  if (i < t.size() && t[i] == '.') {
    fraction = ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    fraction_end = i;
    if (fraction_end == fraction) return false;
  }
  if (i != t.size()) return false;  // an exponent, or no number
  while (fraction_end > fraction && t[fraction_end - 1] == '0') --fraction_end;
  size_t significant = 0;
  if (t[sign] != '0') {
    // Zeros ending the whole part count as well, so 1200 has four digits.
    significant = whole_end - sign + fraction_end - fraction;
  } else {
    // Zeros leading the fraction do not count: 0.0012 has two significant digits, and 0.000 has
    // none and is written 0.
    size_t first = fraction;
    while (first < fraction_end && t[first] == '0') ++first;
    // Below 1e-6 the writer takes the exponent form.
    if (first - fraction >= 6 && first < fraction_end) return false;
    significant = fraction_end - first;
  }
  if (significant > kExactDigits) return false;
  // Zero keeps its sign, a whole number loses its point, and a fraction its
  // trailing zeros: the writer's forms of the same double.
  out.append(t.substr(0, whole_end));
  if (fraction_end > fraction) {
    out += '.';
    out.append(t.substr(fraction, fraction_end - fraction));
  }
  return true;
}

bool WriteShortInteger(std::string_view t, size_t digits, std::string& out) {
  const size_t sign = !t.empty() && t.front() == '-' ? 1 : 0;
  const size_t count = t.size() - sign;
  // The empty check comes first because t[sign] is read after it. The sign does not count towards
  // the limit, and -0 is refused because WriteInt would write 0.
  if (count == 0 || count > digits || (t[sign] == '0' && (count > 1 || sign == 1))) return false;
  for (size_t i = sign; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  out.append(t);
  return true;
}

Status WriteFloat32(float value, std::string& out) {
  if (!std::isfinite(value)) return UnsupportedValue(value);
  char buffer[64];
  float magnitude = std::fabs(value);
  bool exponent = magnitude != 0 && (magnitude < 1e-6f || magnitude >= 1e21f);
  // The float overload finds the shortest digits for a float: 0.1f gives 0.1, where widening it to
  // double first would give 0.10000000149011612.
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  AppendNumber(buffer, result.ptr, exponent, out);
  return Status::Ok();
}

void WriteInt(int64_t value, std::string& out) {
  // The longest value, the lowest int64_t, takes 20 characters.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

Status Write(const Value& value, std::string& out) { return WriteValue(value, out, false, "", "", 0); }

Status WriteIndent(const Value& value, std::string& out, std::string_view prefix, std::string_view indent) {
  // The prefix follows each line feed, so the first line carries none.
  return WriteValue(value, out, true, prefix, indent, 0);
}

}  // namespace ml::jsonx
