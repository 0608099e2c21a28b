/*
 * Builds, looks up and changes generic JSON values held in a variant, where a number is a double
 * that may also carry an integer's exact 64 bits. Object members stay sorted by key without
 * repeats: MakeObject sets up that order, Set keeps it, and the binary search in Find relies on
 * it. Describe turns a value and everything nested in it into fmtx nodes.
 */
#include "internal/jsonx/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ml::jsonx {

Value Value::Bool(bool b) {
  Value v;
  v.data_ = b;
  return v;
}

Value Value::Number(double d) {
  Value v;
  v.data_ = NumberData{d, NumberData::Exact::kNone, 0};
  return v;
}

Value Value::ExactInteger(int64_t i) {
  Value v;
  // The double may round, as 9007199254740993 does to 9007199254740992, but the bits keep each
  // digit. A negative is stored modulo 2^64 and cast back where the tag is kSigned.
  v.data_ = NumberData{static_cast<double>(i), NumberData::Exact::kSigned, static_cast<uint64_t>(i)};
  return v;
}

Value Value::ExactUnsigned(uint64_t u) {
  Value v;
  v.data_ = NumberData{static_cast<double>(u), NumberData::Exact::kUnsigned, u};
  return v;
}

std::optional<int64_t> Value::AsInt64() const {
  if (!IsNumber()) return std::nullopt;
  // Index 2 is the number's place in the variant, so reordering the alternatives breaks this.
  const NumberData& number = std::get<2>(data_);
  switch (number.exact) {
    case NumberData::Exact::kSigned:
      return static_cast<int64_t>(number.bits);
    case NumberData::Exact::kUnsigned:
      // Anything above 9223372036854775807 gives no result instead of wrapping to a negative.
      if (number.bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(number.bits);
    case NumberData::Exact::kNone:
      break;
  }
  // 2.5 fails the first test because its floor is 2, and so does NaN, which equals nothing.
  // Infinity equals its floor but fails the bound, which also keeps the cast below within range.
  if (number.value != std::floor(number.value) || std::fabs(number.value) >= static_cast<double>(kExactDoubleIntegers))
    return std::nullopt;
  return static_cast<int64_t>(number.value);
}

bool Value::AppendExactInteger(std::string& out) const {
  if (!IsNumber()) return false;
  const NumberData& number = std::get<2>(data_);
  // The longest results, -9223372036854775808 and 18446744073709551615, take 20 characters, so the
  // conversions cannot run out of room and their error code is not checked.
  char buffer[24];
  std::to_chars_result written;
  switch (number.exact) {
    case NumberData::Exact::kNone:
      return false;
    case NumberData::Exact::kSigned:
      written = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<int64_t>(number.bits));
      break;
    case NumberData::Exact::kUnsigned:
      written = std::to_chars(buffer, buffer + sizeof(buffer), number.bits);
      break;
  }
  out.append(buffer, written.ptr);
  return true;
}

Value Value::String(std::string s) {
  Value v;
  v.data_ = std::move(s);
  return v;
}

Value Value::MakeArray(Array a) {
  Value v;
  v.data_ = std::move(a);
  return v;
}

Value Value::MakeObject(Object o) {
  // Stable, so that among equal keys the last one given is the last in its run.
  std::stable_sort(o.begin(), o.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Object unique;
  unique.reserve(o.size());
  for (auto& member : o) {
    // Equal keys are now neighbours, so comparing with the last kept member is enough: b=1, a=2,
    // b=3 sorts to a=2, b=1, b=3 and ends as a=2, b=3.
    if (!unique.empty() && unique.back().first == member.first) {
      unique.back().second = std::move(member.second);
    } else {
      unique.push_back(std::move(member));
    }
  }
  Value v;
  v.data_ = std::move(unique);
  return v;
}

namespace {

struct KeyLess {
  bool operator()(const std::pair<std::string, Value>& member, std::string_view key) const {
    return member.first < key;
  }
};

}  // namespace

const Value* Value::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  const Object& members = AsObject();
  auto it = std::lower_bound(members.begin(), members.end(), key, KeyLess());
  // The pointer leads into the member list, so a later Set that inserts a key may invalidate it.
  if (it != members.end() && it->first == key) return &it->second;
  return nullptr;
}

void Value::Set(std::string key, Value value) {
  // A value of another type loses its content and becomes an empty object.
  if (!IsObject()) data_ = Object();
  Object& members = AsObject();
  auto it = std::lower_bound(members.begin(), members.end(), key, KeyLess());
  if (it != members.end() && it->first == key) {
    it->second = std::move(value);
  } else {
    // The search stopped at the first greater key, so inserting there keeps the order: b goes
    // before c in a, c.
    members.emplace(it, std::move(key), std::move(value));
  }
}

fmtx::NodePtr Describe(const Value& value) {
  switch (value.type()) {
    case Value::Type::kNull:
      return fmtx::MakeNil();
    case Value::Type::kBool:
      return fmtx::MakeBool(value.AsBool());
    case Value::Type::kNumber: {
      std::string digits;
      // Exact integers go out as text, since a double node could lose their last digits.
      if (value.AppendExactInteger(digits)) return fmtx::MakeText(std::move(digits));
      return fmtx::MakeDouble(value.AsNumber());
    }
    case Value::Type::kString:
      return fmtx::MakeText(value.AsString());
    case Value::Type::kArray: {
      auto node = std::make_shared<fmtx::Node>();
      node->kind = fmtx::Node::Kind::kList;
      for (const Value& item : value.AsArray()) node->elements.push_back(Describe(item));
      return node;
    }
    case Value::Type::kObject: {
      auto node = std::make_shared<fmtx::Node>();
      node->kind = fmtx::Node::Kind::kMap;
      for (const auto& [key, item] : value.AsObject()) node->entries.emplace_back(key, Describe(item));
      return node;
    }
  }
  return fmtx::MakeNil();
}

}  // namespace ml::jsonx
