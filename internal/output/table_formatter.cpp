/*
 * Renders a JSON value as an indented listing by mutual recursion: AppendValue picks the form by
 * type, while AppendArray and AppendObject write a heading for each entry and call it back one
 * level deeper for nested contents. The templates read nodes through the jsonx::node accessors, so
 * one set of rules serves both parsed values and DOM elements. Lines end with a line feed during
 * the walk, and AppendDirect and AppendDirectDom then remove the last one. The two methods for
 * written text hand it to WriteTableFromWritten instead.
 */
#include "internal/output/table_formatter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "internal/fmtx/sprintf.h"
#include "internal/output/table_written.h"
#include "internal/unicode/escape.h"

namespace ml::output {
namespace {

// Beyond 2^53 - 1 a double no longer holds every whole number, so such values
// are shown in their general form rather than as digits that look exact.
constexpr double kMaxExactWhole = 9007199254740991.0;

// The bound also keeps the cast to int64_t in AppendWhole in range. 3.0 passes, 3.5 fails the
// trunc test, and 1e16 fails the bound and takes the general form.
bool IsExactWhole(double d) { return std::isfinite(d) && std::fabs(d) <= kMaxExactWhole && d == std::trunc(d); }

void AppendIndent(int depth, std::string& out) { out.append(static_cast<size_t>(depth) * 2, ' '); }

void AppendWhole(double d, std::string& out) {
  // The cast to an integer below would lose the sign of a negative zero, so it is written by hand.
  if (d == 0 && std::signbit(d)) {
    out += "-0";
    return;
  }
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(d));
  out.append(buf, res.ptr);
}

// A scalar in its default print form: whole numbers without decimals, other
// numbers in shortest general form, texts bare but for the control
// characters a terminal would act on.
template <class Node>
void AppendScalar(const Node& value, std::string& out) {
  switch (jsonx::node::TypeOf(value)) {
    case jsonx::Value::Type::kNumber: {
      double d = jsonx::node::NumberOf(value);
      if (IsExactWhole(d)) {
        AppendWhole(d, out);
      } else {
        out += fmtx::FormatFloatV(d);
      }
      return;
    }
    case jsonx::Value::Type::kString:
      unicode::AppendEscaped(out, jsonx::node::StringOf(value), unicode::kListedValue);
      return;
    case jsonx::Value::Type::kBool:
      out += jsonx::node::BoolOf(value) ? "true" : "false";
      return;
    // Null and containers add nothing here; AppendValue and AppendObject deal with them before
    // calling.
    default:
      return;
  }
}

// Declared ahead because the array and object forms call it before its definition.
template <class Node>
void AppendValue(const Node& value, int depth, std::string& out);

template <class Node>
void AppendArray(const Node& array, int depth, std::string& out) {
  char buf[24];
  size_t i = 0;
  for (const auto& element : jsonx::node::ElementsOf(array)) {
    AppendIndent(depth, out);
    out += '[';
    auto res = std::to_chars(buf, buf + sizeof buf, i++);
    out.append(buf, res.ptr);
    out += "]:\n";
    // A null or empty element leaves its heading with nothing under it: [5,null] at depth 0 gives
    // "[0]:", then "5" indented by two spaces, then "[1]:".
    AppendValue(element, depth + 1, out);
  }
}

template <class Node>
void AppendObject(const Node& object, int depth, std::string& out) {
  for (const auto& member : jsonx::node::MembersOf(object)) {
    const auto& value = jsonx::node::ValueOf(member);
    AppendIndent(depth, out);
    unicode::AppendEscaped(out, jsonx::node::KeyOf(member), unicode::kListedValue);
    switch (jsonx::node::TypeOf(value)) {
      case jsonx::Value::Type::kNull:
        // The space after the colon stays even with no value; the walker over written text
        // produces the same bytes.
        out += ": \n";
        break;
      case jsonx::Value::Type::kArray:
      case jsonx::Value::Type::kObject:
        out += ":\n";
        AppendValue(value, depth + 1, out);
        break;
      default:
        out += ": ";
        AppendScalar(value, out);
        out += '\n';
        break;
    }
  }
}

template <class Node>
void AppendValue(const Node& value, int depth, std::string& out) {
  switch (jsonx::node::TypeOf(value)) {
    case jsonx::Value::Type::kNull:
      return;
    case jsonx::Value::Type::kArray:
      AppendArray(value, depth, out);
      return;
    case jsonx::Value::Type::kObject:
      AppendObject(value, depth, out);
      return;
    default:
      AppendIndent(depth, out);
      AppendScalar(value, out);
      out += '\n';
      return;
  }
}

// `start` is the length of `out` before the listing was added. Without it, a null value, which
// adds nothing, could cost the caller a line feed that was already there.
void DropFinalLineFeed(size_t start, std::string& out) {
  if (out.size() > start && out.back() == '\n') out.pop_back();
}

}  // namespace

void AppendTableValue(const jsonx::Value& value, int depth, std::string& out) { AppendValue(value, depth, out); }

void AppendTableValue(jsonx::DomElement value, int depth, std::string& out) { AppendValue(value, depth, out); }

Status tableFormatter::AppendDirect(const jsonx::Value& value, std::string& out) {
  const size_t start = out.size();
  AppendTableValue(value, 0, out);
  DropFinalLineFeed(start, out);
  return Status::Ok();
}

Status tableFormatter::AppendDirectDom(jsonx::DomElement value, std::string& out) {
  const size_t start = out.size();
  AppendTableValue(value, 0, out);
  DropFinalLineFeed(start, out);
  return Status::Ok();
}

// On false `out` is unchanged, because the text is checked in full before the first piece is
// handed over.
bool tableFormatter::AppendDirectWritten(std::string_view written, std::string& out) {
  return WriteTableFromWritten(written, [&out](std::string_view piece) { out += piece; });
}

bool tableFormatter::WriteDirectWritten(std::string_view written, const jsonx::PieceWriter& write) {
  return WriteTableFromWritten(written, write);
}

Status tableFormatter::AppendCompact(const jsonx::Value& value, std::string& out) { return AppendDirect(value, out); }

}  // namespace ml::output
