/*
 * Converts elements of a parsed simdjson document into C++ values, with one ReadJson overload for
 * each target type, and builds the errors for elements that do not fit. The overloads establish an
 * element's type before they take its value, which value_unsafe depends on because it checks
 * nothing itself. A JSON null leaves a scalar or string target as it was, while the map and the
 * generic value are overwritten. A mismatch starts as a TypeError that knows only the JSON kind
 * and the target type; AddField then adds the model and the keys as the error travels outwards.
 * The key lookups rely on tables sorted in KeyLess order.
 */
#include "apiclient/model/json_read.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "internal/fmtx/sprintf.h"
#include "internal/jsonx/from_dom.h"

namespace ml::apiclient {
namespace jsonread {

namespace {

std::string NumberText(double d) {
  std::string text;
  if (!jsonx::WriteDouble(d, text).ok()) return "number";
  return "number " + text;
}

// Numbers carry their text so that the message shows the offending value: 3000000000 read into an
// int32 gives "json: cannot unmarshal number 3000000000 into Go value of type int32".
std::string KindOf(Element e) {
  switch (e.type()) {
    case simdjson::dom::element_type::ARRAY:
      return "array";
    case simdjson::dom::element_type::OBJECT:
      return "object";
    case simdjson::dom::element_type::INT64:
      return "number " + std::to_string(int64_t(e.get_int64().value_unsafe()));
    case simdjson::dom::element_type::UINT64:
      return "number " + std::to_string(uint64_t(e.get_uint64().value_unsafe()));
    case simdjson::dom::element_type::DOUBLE:
      return NumberText(double(e.get_double().value_unsafe()));
    case simdjson::dom::element_type::STRING:
      return "string";
    case simdjson::dom::element_type::BOOL:
      return "bool";
    case simdjson::dom::element_type::NULL_VALUE:
      return "null";
  }
  return "value";
}

// Field tables are ordered by length, then bytes.
bool KeyLess(std::string_view a, std::string_view b) {
  // Length decides first, so "id" sorts before "abc". FindField depends on this to find all keys
  // of one length side by side.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Folds ASCII letters only and ignores the locale; bytes of multi-byte characters must match
// exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool FoldEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string TypeError::Text() const {
  // An empty struct_name means that AddField has not run, as when the mismatch is at the root, so
  // there is no path to print.
  if (struct_name.empty()) {
    return fmtx::Sprintf("json: cannot unmarshal %s into Go value of type %s", json_kind, target_type);
  }
  return fmtx::Sprintf("json: cannot unmarshal %s into Go struct field %s.%s of type %s", json_kind, struct_name, path,
                       target_type);
}

Error NewTypeError(Element e, std::string_view target_type) {
  TypeError error;
  error.json_kind = KindOf(e);
  error.target_type = std::string(target_type);
  return Error::FromPayload(std::move(error));
}

// Called from the innermost field outwards. The first call sets model and key; later ones only put
// their key in front. A mismatch at key "size" of model Inner, held under key "item" of another
// model, ends as "Inner.item.size": the innermost model's name stays.
Error AddField(const Error& error, std::string_view model, std::string_view key) {
  const TypeError* type_error = error.As<TypeError>();
  // Errors of other kinds, such as those from UnknownField and MissingRequired, pass through
  // without a path.
  if (type_error == nullptr) return error;
  TypeError copy = *type_error;
  if (copy.struct_name.empty()) {
    copy.struct_name = std::string(model);
    copy.path = std::string(key);
  } else {
    copy.path = std::string(key) + "." + copy.path;
  }
  return Error::FromPayload(std::move(copy));
}

Error UnknownField(std::string_view key) {
  return Error::New(fmtx::Sprintf("json: unknown field %q", std::string(key)));
}

Error MissingRequired(std::string_view key) {
  return Error::New(fmtx::Sprintf("no value given for required property %v", std::string(key)));
}

// Binary search, so the table must be sorted by KeyLess. The result is the entry's own index, not
// its position in the sorted table, or -1 when the key is absent.
int FindFieldExact(const KeyEntry* table, int count, std::string_view key) {
  const KeyEntry* end = table + count;
  const KeyEntry* it = std::lower_bound(
      table, end, key, [](const KeyEntry& entry, std::string_view k) { return KeyLess(entry.key, k); });
  // lower_bound gives the first entry not less than the key, which may be a different key or the
  // end.
  if (it != end && it->key == key) return it->index;
  return -1;
}

// The exact match goes first so that a key spelled precisely wins over one that differs only in
// case. Failing that, "ID" finds "id"; if several entries match when folded, the first in table
// order is taken.
int FindField(const KeyEntry* table, int count, std::string_view key) {
  int exact = FindFieldExact(table, count, key);
  if (exact >= 0) return exact;
  // Candidates for a case-insensitive match have the same length.
  const KeyEntry* end = table + count;
  // Comparing by size alone is valid here because the table is ordered by length before bytes.
  const KeyEntry* it = std::lower_bound(table, end, key.size(),
                                        [](const KeyEntry& entry, size_t size) { return entry.key.size() < size; });
  for (; it != end && it->key.size() == key.size(); ++it) {
    if (FoldEqual(it->key, key)) return it->index;
  }
  return -1;
}

Status ParseRoot(std::string_view json, Element& root) { return jsonx::ParseDom(json, root); }

}  // namespace jsonread

using jsonread::Element;
using simdjson::dom::element_type;

// The unnamed last parameter has no effect in these overloads; it keeps their signature uniform,
// so that templates can call ReadJson alike for any type. Nothing is coerced: the string "true"
// and the number 1 are both errors.
Status ReadJson(Element e, bool& out, bool) {
  switch (e.type()) {
    case element_type::NULL_VALUE:
      return Status::Ok();
    case element_type::BOOL:
      out = e.get_bool().value_unsafe();
      return Status::Ok();
    default:
      return jsonread::NewTypeError(e, "bool");
  }
}

namespace {

// The text "-0" reaches the reader as the double negative zero, so that float
// fields keep its sign; for an integer it is the integer 0.
bool IsNegativeZero(Element e) {
  if (e.type() != element_type::DOUBLE) return false;
  const double d = e.get_double().value_unsafe();
  // Negative zero compares equal to zero, so only the sign bit tells it from 0.0, which integer
  // targets refuse.
  return d == 0 && std::signbit(d);
}

}  // namespace

Status ReadJson(Element e, int32_t& out, bool) {
  switch (e.type()) {
    case element_type::NULL_VALUE:
      return Status::Ok();
    case element_type::INT64: {
      int64_t v = e.get_int64().value_unsafe();
      // Leaving the switch leads to the type error below: 2147483647 is stored, 2147483648 is
      // refused, and out keeps its old value.
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) break;
      out = static_cast<int32_t>(v);
      return Status::Ok();
    }
    default:
      // Doubles and large unsigned numbers arrive here. A whole value written as 1.0 is a double
      // too and is refused.
      if (IsNegativeZero(e)) {
        out = 0;
        return Status::Ok();
      }
      break;
  }
  return jsonread::NewTypeError(e, "int32");
}

Status ReadJson(Element e, int64_t& out, bool) {
  switch (e.type()) {
    case element_type::NULL_VALUE:
      return Status::Ok();
    case element_type::INT64:
      out = e.get_int64().value_unsafe();
      return Status::Ok();
    // simdjson reports UINT64 only for integers above the int64 maximum, so 9223372036854775808 is
    // rightly an error here and needs no range check.
    default:
      if (IsNegativeZero(e)) {
        out = 0;
        return Status::Ok();
      }
      return jsonread::NewTypeError(e, "int64");
  }
}

namespace {

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. For anything but
// a number, out is left untouched.
bool NumberOf(Element e, double& out) {
  switch (e.type()) {
    case element_type::INT64:
      out = double(e.get_int64().value_unsafe());
      return true;
    case element_type::UINT64:
      out = double(e.get_uint64().value_unsafe());
      return true;
    case element_type::DOUBLE:
      out = e.get_double().value_unsafe();
      return true;
    default:
      return false;
  }
}

}  // namespace

Status ReadJson(Element e, float& out, bool) {
  if (e.is_null()) return Status::Ok();
  double d = 0;
  // The range test must precede the cast below, since converting a double outside float's range is
  // undefined. Lost precision is no error: 16777217 is stored as 16777216.
  if (!NumberOf(e, d) || !jsonread::FitsFloat32(d)) {
    return jsonread::NewTypeError(e, "float32");
  }
  out = static_cast<float>(d);
  return Status::Ok();
}

Status ReadJson(Element e, double& out, bool) {
  if (e.is_null()) return Status::Ok();
  double d = 0;
  if (!NumberOf(e, d)) return jsonread::NewTypeError(e, "float64");
  out = d;
  return Status::Ok();
}

Status ReadJson(Element e, std::string& out, bool) {
  switch (e.type()) {
    case element_type::NULL_VALUE:
      return Status::Ok();
    case element_type::STRING:
      // Copies the characters, so the string outlives the parsed document, which ReadAndRelease
      // lets go right after reading.
      out.assign(e.get_string().value_unsafe());
      return Status::Ok();
    default:
      return jsonread::NewTypeError(e, "string");
  }
}

// Accepts every kind of element; null is converted like the rest instead of leaving the target
// alone.
Status ReadJson(Element e, jsonx::Value& out, bool) {
  out = jsonx::FromDom(e);
  return Status::Ok();
}

// Null empties the map, but an object is merged into what it already holds: keys it does not name
// stay. If a value fails, the entries read before it remain in out.
Status ReadJson(Element e, std::map<std::string, std::string>& out, bool) {
  if (e.is_null()) {
    out.clear();
    return Status::Ok();
  }
  simdjson::dom::object object;
  if (e.get_object().get(object) != simdjson::SUCCESS) return jsonread::NewTypeError(e, "map[string]string");
  for (auto field : object) {
    // A fresh string for each field makes a null value read as empty text: {"a":null,"b":"x"}
    // stores "" under a. With a repeated key the last value wins.
    std::string value;
    ML_TRY(ReadJson(field.value, value, false));
    out[std::string(field.key)] = std::move(value);
  }
  return Status::Ok();
}

}  // namespace ml::apiclient
