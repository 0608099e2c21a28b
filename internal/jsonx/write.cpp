#include <charconv>
#include <cmath>
#include <string>

#include "internal/fmtx/sprintf.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are
// not one (overlong forms and surrogates count as invalid).
size_t Utf8SequenceLength(std::string_view s, size_t i, uint32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return len;
}

// Writes the shortest round-trip digits of a number, given as to_chars'
// scientific output ("d.ddde+XX"), in the form Go's encoder picks: exponent form
// (with e-07 shortened to e-7) or plain decimal padded with zeros.
void AppendNumber(const char* begin, const char* end, bool exponent_form, std::string& out) {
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
  if (p != end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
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

Error UnsupportedValue(double value) {
  const char* text = std::isnan(value) ? "NaN" : (value > 0 ? "+Inf" : "-Inf");
  return Error::New(fmtx::Sprintf("json: unsupported value: %s", text));
}

void Newline(std::string& out, std::string_view prefix, std::string_view indent, int depth) {
  out += '\n';
  out += prefix;
  for (int i = 0; i < depth; ++i) out += indent;
}

Status WriteValue(const Value& value, std::string& out, bool indented, std::string_view prefix,
                  std::string_view indent, int depth) {
  switch (value.type()) {
    case Value::Type::kNull:
      out += "null";
      return Status::Ok();
    case Value::Type::kBool:
      out += value.AsBool() ? "true" : "false";
      return Status::Ok();
    case Value::Type::kNumber:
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

void WriteString(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') {
        ++i;
        continue;
      }
      out.append(text, start, i - start);
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
          break;
      }
      start = ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t len = Utf8SequenceLength(text, i, cp);
    if (len == 0) {
      out.append(text, start, i - start);
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    if (cp == 0x2028 || cp == 0x2029) {
      out.append(text, start, i - start);
      out += cp == 0x2028 ? "\\u2028" : "\\u2029";
      i += len;
      start = i;
      continue;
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
  bool exponent = magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21);
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  AppendNumber(buffer, result.ptr, exponent, out);
  return Status::Ok();
}

Status WriteFloat32(float value, std::string& out) {
  if (!std::isfinite(value)) return UnsupportedValue(value);
  char buffer[64];
  float magnitude = std::fabs(value);
  bool exponent = magnitude != 0 && (magnitude < 1e-6f || magnitude >= 1e21f);
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
  AppendNumber(buffer, result.ptr, exponent, out);
  return Status::Ok();
}

void WriteInt(int64_t value, std::string& out) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

Status Write(const Value& value, std::string& out) { return WriteValue(value, out, false, "", "", 0); }

Status WriteIndent(const Value& value, std::string& out, std::string_view prefix, std::string_view indent) {
  return WriteValue(value, out, true, prefix, indent, 0);
}

}  // namespace ml::jsonx
