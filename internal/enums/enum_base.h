// Common behaviour of the enumeration classes. Each enumeration derives from
// EnumBase<Itself> and supplies `static const EnumTable& Table()`; the class is
// then a small value type that works as a command-line option value
// (String/Set/Type) and as a log argument.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "internal/enums/enum_table.h"
#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::enums {

template <class Derived>
class EnumBase {
 public:
  constexpr EnumBase() = default;
  constexpr explicit EnumBase(int value) : value_(value) {}

  int Get() const { return value_; }
  std::string String() const { return Derived::Table().Text(value_); }
  std::string Type() const { return Derived::Table().TypeName(); }
  bool IsKnown() const { return Derived::Table().IsKnown(value_); }

  // A failed parse leaves the failure value (Unknown) behind, not the old value.
  Status Set(std::string_view text) {
    Result<int> parsed = Derived::Table().Parse(text);
    if (!parsed.ok()) {
      value_ = Derived::Table().FailureValue();
      return parsed.error();
    }
    value_ = *parsed;
    return Status::Ok();
  }

  // Log lines show the name, as the option was written.
  fmtx::NodePtr Describe() const { return fmtx::MakeText(String()); }

  friend bool operator==(const Derived& a, const Derived& b) { return a.Get() == b.Get(); }
  friend auto operator<=>(const Derived& a, const Derived& b) { return a.Get() <=> b.Get(); }

 protected:
  int value_ = 0;
};

// Parses through the enumeration's table; shared by the ParseX functions.
template <class E>
Result<E> ParseEnum(std::string_view text) {
  Result<int> parsed = E::Table().Parse(text);
  if (!parsed.ok()) return parsed.error();
  return E(*parsed);
}

}  // namespace ml::enums
