// Generic JSON values and the JSON writer whose exact output the program's
// rules fix: sorted keys, <>& and U+2028/U+2029 escaped, shortest round-trip
// numbers with exponent form below 1e-6 and from 1e21.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::jsonx {

// From this magnitude on a double no longer holds every integer (2^53 is also
// what 2^53 + 1 reads as): the readers keep such integers' digits, and a
// double this large tells no integer.
inline constexpr int64_t kExactDoubleIntegers = int64_t{1} << 53;

class Value {
 public:
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  using Array = std::vector<Value>;
  // Kept sorted by key (byte order) with unique keys.
  using Object = std::vector<std::pair<std::string, Value>>;

  Value() = default;  // null
  static Value Null() { return Value(); }
  static Value Bool(bool b);
  static Value Number(double d);
  // An integer of the text that a double cannot hold (beyond 2^53): it reads as
  // the nearest double, but is written with its own digits, so that a value
  // bound for the service is never rounded on the way.
  static Value ExactInteger(int64_t i);
  static Value ExactUnsigned(uint64_t u);
  static Value String(std::string s);
  static Value MakeArray(Array a = {});
  static Value MakeObject(Object o = {});  // sorts and de-duplicates (last wins)

  Type type() const { return static_cast<Type>(data_.index()); }
  bool IsNull() const { return type() == Type::kNull; }
  bool IsBool() const { return type() == Type::kBool; }
  bool IsNumber() const { return type() == Type::kNumber; }
  bool IsString() const { return type() == Type::kString; }
  bool IsArray() const { return type() == Type::kArray; }
  bool IsObject() const { return type() == Type::kObject; }

  bool AsBool() const { return std::get<1>(data_); }
  double AsNumber() const { return std::get<2>(data_).value; }
  // Writes the digits of an exact integer; false for every other value.
  bool AppendExactInteger(std::string& out) const;
  // The integer a number stands for, when it is one that 64 signed bits hold
  // exactly: an exact integer, or a whole double below kExactDoubleIntegers
  // in magnitude.
  std::optional<int64_t> AsInt64() const;
  const std::string& AsString() const { return std::get<3>(data_); }
  const Array& AsArray() const { return std::get<4>(data_); }
  Array& AsArray() { return std::get<4>(data_); }
  const Object& AsObject() const { return std::get<5>(data_); }
  Object& AsObject() { return std::get<5>(data_); }

  // Object access: the member with that key, or null when absent.
  const Value* Find(std::string_view key) const;
  // Sets a member, keeping the order sorted.
  void Set(std::string key, Value value);

  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  struct NumberData {
    enum class Exact : uint8_t { kNone, kSigned, kUnsigned };
    double value = 0;
    Exact exact = Exact::kNone;
    uint64_t bits = 0;  // the exact integer, as int64_t for kSigned
    bool operator==(const NumberData&) const = default;
  };
  std::variant<std::monostate, bool, NumberData, std::string, Array, Object> data_;
};

// Parses JSON text (numbers become doubles, integers beyond 2^53 keep their
// digits as well; a repeated key keeps its last value).
Result<Value> Parse(std::string_view text);

// Compact writing: sorted keys, no blanks, no trailing line feed.
Status Write(const Value& value, std::string& out);
// Indented writing: each element on its own line, `indent` per level after `prefix`.
Status WriteIndent(const Value& value, std::string& out, std::string_view prefix, std::string_view indent);

// Writer primitives shared with the generated API models.
void WriteString(std::string_view text, std::string& out);  // quoted and escaped
Status WriteDouble(double value, std::string& out);         // fails on NaN and infinities
// What WriteDouble writes for the double a number token reads as, found from
// the token's digits alone, for a decimal without exponent of at most 15
// significant digits (the shortest form of the double nearest such a decimal
// is the decimal itself) and at least 1e-6 or zero. False, with nothing
// written, for any other token.
bool WriteShortDecimal(std::string_view token, std::string& out);
// What WriteInt writes for the integer a token of at most `digits` digits
// reads as: the token itself, for an integer as JSON writes it, other than -0.
// False, with nothing written, for any other token.
bool WriteShortInteger(std::string_view token, size_t digits, std::string& out);
Status WriteFloat32(float value, std::string& out);
void WriteInt(int64_t value, std::string& out);

// The logger's view of a generic value: objects as maps, arrays as lists.
fmtx::NodePtr Describe(const Value& value);

}  // namespace ml::jsonx
