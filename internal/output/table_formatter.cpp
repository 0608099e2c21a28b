#include "internal/output/table_formatter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "internal/fmtx/sprintf.h"

namespace ml::output {
namespace {

// Beyond 2^53 - 1 a double no longer holds every whole number, so such values
// are shown in their general form rather than as digits that look exact.
constexpr double kMaxExactWhole = 9007199254740991.0;

bool IsExactWhole(double d) { return std::isfinite(d) && std::fabs(d) <= kMaxExactWhole && d == std::trunc(d); }

void AppendIndent(int depth, std::string& out) { out.append(static_cast<size_t>(depth) * 2, ' '); }

void AppendWhole(double d, std::string& out) {
  if (d == 0 && std::signbit(d)) {
    out += "-0";
    return;
  }
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(d));
  out.append(buf, res.ptr);
}

// A scalar in its default print form: whole numbers without decimals, other
// numbers in shortest general form, texts bare.
void AppendScalar(const jsonx::Value& value, std::string& out) {
  switch (value.type()) {
    case jsonx::Value::Type::kNumber: {
      double d = value.AsNumber();
      if (IsExactWhole(d)) {
        AppendWhole(d, out);
      } else {
        out += fmtx::FormatFloatV(d);
      }
      return;
    }
    case jsonx::Value::Type::kString: out += value.AsString(); return;
    case jsonx::Value::Type::kBool: out += value.AsBool() ? "true" : "false"; return;
    default: return;
  }
}

void AppendArray(const jsonx::Value::Array& array, int depth, std::string& out) {
  char buf[24];
  for (size_t i = 0; i < array.size(); ++i) {
    AppendIndent(depth, out);
    out += '[';
    auto res = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, res.ptr);
    out += "]:\n";
    AppendTableValue(array[i], depth + 1, out);
  }
}

void AppendObject(const jsonx::Value::Object& object, int depth, std::string& out) {
  for (const auto& [key, value] : object) {
    AppendIndent(depth, out);
    out += key;
    switch (value.type()) {
      case jsonx::Value::Type::kNull: out += ": \n"; break;
      case jsonx::Value::Type::kArray:
      case jsonx::Value::Type::kObject:
        out += ":\n";
        AppendTableValue(value, depth + 1, out);
        break;
      default:
        out += ": ";
        AppendScalar(value, out);
        out += '\n';
        break;
    }
  }
}

}  // namespace

void AppendTableValue(const jsonx::Value& value, int depth, std::string& out) {
  switch (value.type()) {
    case jsonx::Value::Type::kNull: return;
    case jsonx::Value::Type::kArray: AppendArray(value.AsArray(), depth, out); return;
    case jsonx::Value::Type::kObject: AppendObject(value.AsObject(), depth, out); return;
    default:
      AppendIndent(depth, out);
      AppendScalar(value, out);
      out += '\n';
      return;
  }
}

Status tableFormatter::AppendDirect(const jsonx::Value& value, std::string& out) {
  const size_t start = out.size();
  AppendTableValue(value, 0, out);
  if (out.size() > start && out.back() == '\n') out.pop_back();
  return Status::Ok();
}

Status tableFormatter::AppendCompact(const jsonx::Value& value, std::string& out) { return AppendDirect(value, out); }

}  // namespace ml::output
