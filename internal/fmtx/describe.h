// The describe mechanism: a structural view of a value (record, list, map,
// optional, nullable wrapper, scalar) that the logger's value formatter walks.
// Option structures, value types and the generated API models provide one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "internal/errors/error.h"

namespace ml::fmtx {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Field {
  std::string name;
  bool is_public = true;
  NodePtr value;  // unused for non-public fields
};

struct Node {
  enum class Kind {
    kInt,     // signed integer
    kUint,    // unsigned integer
    kDouble,  // floating point
    kBool,
    kText,      // text, or a value rendered by its own String operation
    kNil,       // a null reference
    kError,     // an error value: its text
    kStruct,    // a record: type name and fields in declaration order
    kList,      // elements in order
    kMap,       // entries in iteration order
    kNullable,  // an optional-value wrapper of the API library
  };
  Kind kind = Kind::kNil;
  int64_t int_value = 0;
  uint64_t uint_value = 0;
  double double_value = 0;
  bool bool_value = false;
  std::string text;                                      // kText, kError; type name for kStruct and kNullable
  std::vector<Field> fields;                             // kStruct
  std::vector<NodePtr> elements;                         // kList
  std::vector<std::pair<std::string, NodePtr>> entries;  // kMap
  bool nullable_is_set = false;                          // kNullable
  NodePtr nullable_value;                                // kNullable: null = no value
};

NodePtr MakeInt(int64_t v);
NodePtr MakeUint(uint64_t v);
NodePtr MakeDouble(double v);
NodePtr MakeBool(bool v);
NodePtr MakeText(std::string v);
NodePtr MakeNil();
NodePtr MakeError(const Error& e);

// Builds a record node field by field.
class StructBuilder {
 public:
  explicit StructBuilder(std::string type_name);
  StructBuilder& Add(std::string name, NodePtr value);
  StructBuilder& AddPrivate(std::string name);
  NodePtr Build();

 private:
  std::shared_ptr<Node> node_;
};

NodePtr MakeNullable(std::string type_name, bool is_set, NodePtr value);

// Describe(value) -> NodePtr for the common kinds; user types add an overload
// `NodePtr Describe(const T&)` in their own namespace (found by ADL) or a member
// `NodePtr Describe() const`.
template <class T, class = void>
struct HasMemberDescribe : std::false_type {};
template <class T>
struct HasMemberDescribe<T, std::void_t<decltype(std::declval<const T&>().Describe())>> : std::true_type {};

inline NodePtr Describe(const NodePtr& n) { return n ? n : MakeNil(); }
inline NodePtr Describe(bool v) { return MakeBool(v); }
inline NodePtr Describe(const std::string& v) { return MakeText(v); }
inline NodePtr Describe(const char* v) { return MakeText(v ? v : ""); }
inline NodePtr Describe(const Error& e) { return e ? MakeError(e) : MakeNil(); }

template <class T>
std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool>, NodePtr> Describe(T v) {
  return MakeInt(static_cast<int64_t>(v));
}
template <class T>
std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>, NodePtr> Describe(T v) {
  return MakeUint(static_cast<uint64_t>(v));
}
template <class T>
std::enable_if_t<std::is_floating_point_v<T>, NodePtr> Describe(T v) {
  return MakeDouble(static_cast<double>(v));
}
template <class T>
std::enable_if_t<HasMemberDescribe<T>::value, NodePtr> Describe(const T& v) {
  return v.Describe();
}

template <class T>
NodePtr DescribeAny(const T& v);

template <class T>
NodePtr Describe(const std::optional<T>& v) {
  return v ? DescribeAny(*v) : MakeNil();
}
template <class T>
NodePtr Describe(const std::shared_ptr<T>& v) {
  return v ? DescribeAny(*v) : MakeNil();
}
template <class T>
NodePtr Describe(const std::unique_ptr<T>& v) {
  return v ? DescribeAny(*v) : MakeNil();
}
template <class T>
NodePtr Describe(const std::vector<T>& v) {
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::kList;
  node->elements.reserve(v.size());
  for (const auto& e : v) node->elements.push_back(DescribeAny(e));
  return node;
}
template <class K, class V, class C, class A>
NodePtr Describe(const std::map<K, V, C, A>& m);
template <class K, class V, class H, class E, class A>
NodePtr Describe(const std::unordered_map<K, V, H, E, A>& m);

std::string KeyText(const std::string& key);
template <class K>
std::string KeyText(const K& key) {
  return std::to_string(key);
}

template <class M>
NodePtr DescribeMap(const M& m) {
  auto node = std::make_shared<Node>();
  node->kind = Node::Kind::kMap;
  for (const auto& [k, v] : m) node->entries.emplace_back(KeyText(k), DescribeAny(v));
  return node;
}
template <class K, class V, class C, class A>
NodePtr Describe(const std::map<K, V, C, A>& m) {
  return DescribeMap(m);
}
template <class K, class V, class H, class E, class A>
NodePtr Describe(const std::unordered_map<K, V, H, E, A>& m) {
  return DescribeMap(m);
}

template <class T>
NodePtr DescribeAny(const T& v) {
  return Describe(v);
}

}  // namespace ml::fmtx
