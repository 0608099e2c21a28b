// The kind of a test: the service's own test-type IDs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/enum_base.h"

namespace ml::enums {

class TestType : public EnumBase<TestType> {
 public:
  static constexpr int kUnknown = -1;
  static constexpr int kAPI = 9;
  static constexpr int kPlaywright = 25;
  static constexpr const char* kQualifiedName = "enums.TestType";

  constexpr TestType(int value = 0) : EnumBase(value) {}  // NOLINT: plain ints convert, as the IDs do on the wire
  static const EnumTable& Table();
};

Result<TestType> ParseTestType(std::string_view text);
// The fixed error every invalid TestType name wraps (see IsFixedError).
const Error& ErrTestTypeInvalid();

// The names of the real members (every name but Unknown), in list order.
std::vector<std::string> TestTypeKnownNames();
// "value for TestType is unknown, try [...]": for values that parse but name no real member.
Error TestTypeUnknownError();

}  // namespace ml::enums
