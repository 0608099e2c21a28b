/*
 * Converts in both directions between jq's reference-counted values and the program's JSON values,
 * with one recursive walk each way. Building a jq value goes through a single template, so generic
 * values and DOM elements take the same path. Reading one back consumes the reference passed in:
 * every level puts its value in a holder, and the array and object walks borrow from that holder.
 * Only the reading direction checks depth and can return an error.
 */
#include "internal/output/jv_convert.h"

#include <utility>

namespace ml::output {
namespace {

// The JSON reader accepts answers up to 1024 levels deep; a query can build
// deeper values, but converting, formatting and writing them recurses per
// level, so such results are refused instead of risking the stack.
constexpr int kMaxDepth = 1024;

// Releases a jq reference when it goes out of scope.
class JvHolder {
 public:
  // Takes over the caller's reference without adding one, so the caller must not free it as well.
  explicit JvHolder(jv value) : value_(value) {}
  ~JvHolder() { Jq().jv_free(value_); }
  JvHolder(const JvHolder&) = delete;
  JvHolder& operator=(const JvHolder&) = delete;
  // Lends the value to jq calls that leave the reference count alone; calls that consume their
  // argument, such as jv_array_length, need copy() instead, or the holder would free a reference
  // already spent.
  jv get() const { return value_; }
  jv copy() const { return Jq().jv_copy(value_); }

 private:
  jv value_;
};

Result<jsonx::Value> FromJvAt(jv value, int depth);

Result<jsonx::Value> ArrayFromJv(const JvHolder& array, int depth) {
  int length = Jq().jv_array_length(array.copy());
  jsonx::Value::Array elements;
  elements.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    ML_ASSIGN_OR_RETURN(jsonx::Value element, FromJvAt(Jq().jv_array_get(array.copy(), i), depth + 1));
    elements.push_back(std::move(element));
  }
  return jsonx::Value::MakeArray(std::move(elements));
}

Result<jsonx::Value> ObjectFromJv(const JvHolder& object, int depth) {
  jsonx::Value::Object members;
  members.reserve(static_cast<size_t>(Jq().jv_object_length(object.copy())));
  for (int it = Jq().jv_object_iter(object.get()); Jq().jv_object_iter_valid(object.get(), it);
       it = Jq().jv_object_iter_next(object.get(), it)) {
    JvHolder key(Jq().jv_object_iter_key(object.get(), it));
    // The explicit byte length keeps a key with embedded zero bytes whole, where reading up to the
    // terminator would cut it short.
    std::string name(Jq().jv_string_value(key.get()), static_cast<size_t>(Jq().jv_string_length_bytes(key.copy())));
    ML_ASSIGN_OR_RETURN(jsonx::Value member, FromJvAt(Jq().jv_object_iter_value(object.get(), it), depth + 1));
    members.emplace_back(std::move(name), std::move(member));
  }
  return jsonx::Value::MakeObject(std::move(members));
}

Result<jsonx::Value> FromJvAt(jv value, int depth) {
  JvHolder holder(value);
  // The holder is set up before this test so that a refused value is released too. The root has
  // depth 0, so a value at depth 1024 still converts and one at 1025 is refused.
  if (depth > kMaxDepth) return Error::New("result nested too deeply");
  switch (Jq().jv_get_kind(value)) {
    case JV_KIND_TRUE:
      return jsonx::Value::Bool(true);
    case JV_KIND_FALSE:
      return jsonx::Value::Bool(false);
    case JV_KIND_NUMBER:
      return jsonx::Value::Number(Jq().jv_number_value(value));
    case JV_KIND_STRING:
      return jsonx::Value::String(
          std::string(Jq().jv_string_value(value), static_cast<size_t>(Jq().jv_string_length_bytes(holder.copy()))));
    case JV_KIND_ARRAY:
      return ArrayFromJv(holder, depth);
    case JV_KIND_OBJECT:
      return ObjectFromJv(holder, depth);
    // Takes in jq's null and also its invalid kind, which therefore reads as null and not as an
    // error.
    default:
      return jsonx::Value::Null();
  }
}

template <class Node>
jv NodeToJv(const Node& value) {
  switch (jsonx::node::TypeOf(value)) {
    case jsonx::Value::Type::kNull:
      return Jq().jv_null();
    case jsonx::Value::Type::kBool:
      return Jq().jv_bool(jsonx::node::BoolOf(value));
    case jsonx::Value::Type::kNumber:
      return Jq().jv_number(jsonx::node::NumberOf(value));
    case jsonx::Value::Type::kString: {
      std::string_view text = jsonx::node::StringOf(value);
      return Jq().jv_string_sized(text.data(), static_cast<int>(text.size()));
    }
    case jsonx::Value::Type::kArray: {
      jv array = Jq().jv_array();
      // jv_array_append consumes both the array and the element and returns the array to go on
      // with, so the result must replace the old handle and nothing is freed here.
      for (const auto& element : jsonx::node::ElementsOf(value)) array = Jq().jv_array_append(array, NodeToJv(element));
      return array;
    }
    case jsonx::Value::Type::kObject: {
      jv object = Jq().jv_object();
      for (const auto& member : jsonx::node::MembersOf(value)) {
        std::string_view key = jsonx::node::KeyOf(member);
        object = Jq().jv_object_set(object, Jq().jv_string_sized(key.data(), static_cast<int>(key.size())),
                                    NodeToJv(jsonx::node::ValueOf(member)));
      }
      return object;
    }
  }
  return Jq().jv_null();
}

}  // namespace

jv ToJv(const jsonx::Value& value) { return NodeToJv(value); }

jv ToJv(jsonx::DomElement value) { return NodeToJv(value); }

Result<jsonx::Value> FromJv(jv value) { return FromJvAt(value, 0); }

}  // namespace ml::output
