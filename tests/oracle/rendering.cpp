/*
 * Turns generic JSON values into written JSON or an indented listing, and does the same for raw
 * text by parsing it first. The text functions go through Parsed; the JSON ones then use the jsonx
 * writers, while TableOfText calls TableOf. The listing comes from AppendValue, which recurses
 * into containers and leaves scalars to AppendScalar.
 */
#include "tests/oracle/rendering.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "internal/fmtx/sprintf.h"
#include "internal/jsonx/dom.h"
#include "internal/jsonx/from_dom.h"
#include "internal/unicode/escape.h"

namespace ml::oracle {
namespace {

using jsonx::Value;

// Up to this bound neighbouring whole numbers stay distinct as doubles, and the cast to int64_t is
// in range.
constexpr double kMaxExactWhole = 9007199254740991.0;

void AppendIndent(int depth, std::string& out) { out.append(static_cast<size_t>(depth) * 2, ' '); }

// A scalar in its default print form: whole numbers within 2^53 - 1 without
// decimals, other numbers in shortest general form, texts bare but for the
// controls a terminal would act on and the marks of CI commands
// (`starts_line`: the scalar begins its line).
void AppendScalar(const Value& value, bool starts_line, std::string& out) {
  switch (value.type()) {
    case Value::Type::kNumber: {
      const double d = value.AsNumber();
      // So 3.0 prints as "3", while 2.5 and 1e16 go to FormatFloatV.
      if (std::isfinite(d) && std::fabs(d) <= kMaxExactWhole && d == std::trunc(d)) {
        // Negative zero equals 0 and would lose its sign in the integer cast.
        if (d == 0 && std::signbit(d)) {
          out += "-0";
        } else {
          out += std::to_string(static_cast<int64_t>(d));
        }
      } else {
        out += fmtx::FormatFloatV(d);
      }
      return;
    }
    case Value::Type::kString:
      unicode::AppendEscaped(out, value.AsString(), unicode::kListedValue, starts_line);
      return;
    case Value::Type::kBool:
      out += value.AsBool() ? "true" : "false";
      return;
    default:
      return;
  }
}

// Each level indents by two spaces: {"a":1,"b":[2]} gives "a: 1", "b:", "  [0]:" and "    2". An
// empty container adds no lines of its own.
void AppendValue(const Value& value, int depth, std::string& out) {
  switch (value.type()) {
    // A null array element therefore shows only its index line.
    case Value::Type::kNull:
      return;
    case Value::Type::kArray: {
      size_t i = 0;
      for (const Value& element : value.AsArray()) {
        AppendIndent(depth, out);
        out += "[" + std::to_string(i++) + "]:\n";
        AppendValue(element, depth + 1, out);
      }
      return;
    }
    case Value::Type::kObject:
      for (const auto& [key, member] : value.AsObject()) {
        AppendIndent(depth, out);
        unicode::AppendEscaped(out, key, unicode::kListedValue, true);
        // Null keeps the space after the colon, which containers do not have.
        if (member.IsNull()) {
          out += ": \n";
        } else if (member.IsArray() || member.IsObject()) {
          out += ":\n";
          AppendValue(member, depth + 1, out);
        } else {
          out += ": ";
          // The key already began this line, hence false.
          AppendScalar(member, false, out);
          out += '\n';
        }
      }
      return;
    default:
      AppendIndent(depth, out);
      AppendScalar(value, true, out);
      out += '\n';
      return;
  }
}

bool Parsed(std::string_view text, Value& value) {
  jsonx::DomElement root;
  if (!jsonx::ParseDom(text, root).ok()) return false;
  value = jsonx::FromDom(root);
  return true;
}

}  // namespace

std::string JsonOf(const Value& value, std::string_view prefix, std::string_view indent) {
  std::string out;
  // There is no status to return, so a refused value yields this word in place of any partial
  // output.
  if (!jsonx::WriteIndent(value, out, prefix, indent).ok()) return "error";
  return out;
}

std::string TableOf(const Value& value) {
  std::string out;
  AppendValue(value, 0, out);
  // A top-level null or empty container leaves `out` empty, where back() would be undefined.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool JsonOfText(std::string_view text, std::string& out, std::string_view prefix, std::string_view indent) {
  Value value;
  return Parsed(text, value) && jsonx::WriteIndent(value, out, prefix, indent).ok();
}

bool TableOfText(std::string_view text, std::string& out) {
  Value value;
  if (!Parsed(text, value)) return false;
  // Appends, keeping what the caller already had in `out`.
  out += TableOf(value);
  return true;
}

bool WrittenOfText(std::string_view text, std::string& out) {
  Value value;
  return Parsed(text, value) && jsonx::Write(value, out).ok();
}

}  // namespace ml::oracle
