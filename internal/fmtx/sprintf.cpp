/*
 * Turns described values into text. FormatArgs walks a format string and takes one argument per
 * verb; most verbs go to DefaultText, which recurses through lists, maps, records and nullable
 * wrappers, while 'q' adds Quote and 'f' uses fixed decimals. Doubles outside 'f' go through
 * FormatFloatG. Mistakes in the number of arguments are written into the output as markers
 * beginning with "%!", not reported as errors.
 */
#include "internal/fmtx/sprintf.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "internal/unicode/utf8.h"

namespace ml::fmtx {

namespace {

// Writes the lowest `digits` hex digits, highest first and zero-padded: 7 with two digits gives
// "07".
void AppendHex(std::string& out, uint32_t v, int digits) {
  static const char* kHex = "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[(v >> (i * 4)) & 0xF]);
}

std::string IntText(const Node& n) {
  if (n.kind == Node::Kind::kUint) return std::to_string(n.uint_value);
  return std::to_string(n.int_value);
}

std::string FixedText(double v, int precision) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // The largest double has 309 digits before the point, so with the default six decimals sign,
  // point and terminator fit easily.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  return buf;
}

}  // namespace

// Printable text is copied as its original UTF-8 bytes; quotes, backslashes, control characters
// and a few invisible code points are escaped so that they show in the output.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unicode::Decoded decoded = unicode::DecodeUTF8(text, i);
    const size_t len = decoded.length;
    const int32_t cp = static_cast<int32_t>(decoded.code_point);
    // Length 0 means the byte at i does not decode. It is shown by value, so 0xFF gives \xff, and
    // i moves on by one; adding len instead would loop forever.
    if (len == 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(text[i]), 2);
      i += 1;
      continue;
    }
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\a':
        out += "\\a";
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
      case '\v':
        out += "\\v";
        break;
      default:
        if (cp < 0x20 || cp == 0x7F) {
          out += "\\x";
          AppendHex(out, static_cast<uint32_t>(cp), 2);
        } else if ((cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF) {
          if (cp < 0x10000) {
            out += "\\u";
            AppendHex(out, static_cast<uint32_t>(cp), 4);
          } else {
            out += "\\U";
            AppendHex(out, static_cast<uint32_t>(cp), 8);
          }
        } else {
          out.append(text.substr(i, len));
        }
    }
    i += len;
  }
  out += "\"";
  return out;
}

// Takes the shortest digits that read back to the same value, then lays them out with or without
// an exponent. exponent_limit decides only the layout; it does not round digits away.
std::string FormatFloatG(double value, int exponent_limit, bool float32) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // The shortest scientific form of a double needs at most 24 characters, so the conversion cannot
  // run out of room.
  char buf[64];
  std::to_chars_result res;
  if (float32) {
    // Shortest digits depend on the type: 0.1f gives 0.1 here, but 0.10000000149011612 if
    // converted as a double.
    res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::scientific);
  } else {
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  }
  std::string sci(buf, res.ptr);
  // sci looks like "-1.2345e+06" or "5e-07".
  bool negative = false;
  size_t pos = 0;
  if (sci[0] == '-') {
    negative = true;
    pos = 1;
  }
  size_t e = sci.find('e');
  std::string mantissa = sci.substr(pos, e - pos);
  // stoi accepts the sign and leading zero: "1.2345e+06" yields digits "12345" and exponent 6.
  int exponent = std::stoi(sci.substr(e + 1));
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);
  if (digits == "0") exponent = 0;
  std::string out = negative ? "-" : "";
  // With a limit of 6, 100000 has exponent 5 and stays plain, while 1000000 becomes 1e+06. At the
  // low end 0.0001 stays plain and 0.00001 becomes 1e-05.
  if (exponent < -4 || exponent >= exponent_limit) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += ".";
      out += digits.substr(1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    int a = std::abs(exponent);
    // The exponent has at least two digits.
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    // 0.00123 has digits "123" and exponent -3, so two zeros go between the point and the digits.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  // Number of digits before the point. 1200 has digits "12" and int_len 4, so two zeros are
  // appended; 1234.5 has digits "12345" and is split after the fourth.
  auto int_len = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= int_len) {
    out += digits;
    out.append(int_len - digits.size(), '0');
  } else {
    out += digits.substr(0, int_len);
    out += '.';
    out += digits.substr(int_len);
  }
  return out;
}

std::string FormatFloatV(double value) { return FormatFloatG(value, 6); }

// `plus` is passed down the recursion, so nested records show their field names too.
std::string DefaultText(const NodePtr& node, bool plus) {
  if (!node) return "<nil>";
  const Node& n = *node;
  switch (n.kind) {
    case Node::Kind::kInt:
    case Node::Kind::kUint:
      return IntText(n);
    case Node::Kind::kDouble:
      return FormatFloatV(n.double_value);
    case Node::Kind::kBool:
      return n.bool_value ? "true" : "false";
    case Node::Kind::kText:
    case Node::Kind::kError:
      return n.text;
    case Node::Kind::kNil:
      return "<nil>";
    case Node::Kind::kList: {
      std::string out = "[";
      for (size_t i = 0; i < n.elements.size(); ++i) {
        if (i) out += ' ';
        out += DefaultText(n.elements[i], plus);
      }
      return out + "]";
    }
    case Node::Kind::kMap: {
      std::string out = "map[";
      for (size_t i = 0; i < n.entries.size(); ++i) {
        if (i) out += ' ';
        out += n.entries[i].first + ":" + DefaultText(n.entries[i].second, plus);
      }
      return out + "]";
    }
    case Node::Kind::kStruct: {
      std::string out = "{";
      for (size_t i = 0; i < n.fields.size(); ++i) {
        if (i) out += ' ';
        if (plus) out += n.fields[i].name + ":";
        // A private field has no value node; "<unset>" keeps it distinct from a public field
        // holding nil.
        out += n.fields[i].is_public ? DefaultText(n.fields[i].value, plus) : "<unset>";
      }
      return out + "}";
    }
    case Node::Kind::kNullable: {
      // A set value of 5 gives {5 true}, or {value:5 isSet:true} with plus.
      std::string v = n.nullable_value ? DefaultText(n.nullable_value, plus) : "<nil>";
      return std::string("{") + (plus ? "value:" : "") + v + " " + (plus ? "isSet:" : "") +
             (n.nullable_is_set ? "true" : "false") + "}";
    }
  }
  return "";
}

std::string FormatArgs(std::string_view format, const std::vector<NodePtr>& args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    ++i;
    if (format[i] == '%') {
      out.push_back('%');
      continue;
    }
    bool plus = false;
    // The other flag characters are skipped without effect.
    while (i < format.size() && (format[i] == '+' || format[i] == '-' || format[i] == '#' || format[i] == ' ')) {
      if (format[i] == '+') plus = true;
      ++i;
    }
    // -1 means no precision was given, which 'f' turns into 6; a point without digits means 0.
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        precision = precision * 10 + (format[i++] - '0');
    }
    if (i >= format.size()) break;
    char verb = format[i];
    // "%d %d" with the single argument 7 gives "7 %!d(MISSING)".
    if (next >= args.size()) {
      out += "%!";
      out.push_back(verb);
      out += "(MISSING)";
      continue;
    }
    const NodePtr& arg = args[next++];
    // May be null, so the kind checks below test it first; DefaultText then prints "<nil>".
    const Node* n = arg.get();
    switch (verb) {
      case 'q':
        if (n && (n->kind == Node::Kind::kText || n->kind == Node::Kind::kError)) {
          out += Quote(n->text);
        } else {
          out += Quote(DefaultText(arg, plus));
        }
        break;
      case 'f':
      case 'F':
        if (n && n->kind == Node::Kind::kDouble) {
          out += FixedText(n->double_value, precision < 0 ? 6 : precision);
        } else if (n && (n->kind == Node::Kind::kInt || n->kind == Node::Kind::kUint)) {
          // Integers are accepted for 'f' as well: 3 prints as 3.000000. Beyond 2^53 the
          // conversion may round.
          double d =
              n->kind == Node::Kind::kInt ? static_cast<double>(n->int_value) : static_cast<double>(n->uint_value);
          out += FixedText(d, precision < 0 ? 6 : precision);
        } else {
          out += DefaultText(arg, plus);
        }
        break;
      default:
        // The argument's kind, not the verb, decides the text here, and a precision is ignored.
        out += DefaultText(arg, plus);
        break;
    }
  }
  // Arguments left over are listed at the end: "done" with the argument 5 gives "done%!(EXTRA 5)".
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = next; k < args.size(); ++k) {
      if (k > next) out += ", ";
      out += DefaultText(args[k]);
    }
    out += ")";
  }
  return out;
}

}  // namespace ml::fmtx
