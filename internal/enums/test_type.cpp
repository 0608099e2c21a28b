/*
 * Maps test type names to the service's IDs and builds the error for values that name no real
 * type.
 */
#include "internal/enums/test_type.h"

namespace ml::enums {

// These IDs are separate from the monitor ones: "API" is 9 here but 25 there.
const EnumTable& TestType::Table() {
  static const EnumTable table("TestType",
                               {
                                   {"Unknown", kUnknown},
                                   {"API", kAPI},
                                   {"Playwright", kPlaywright},
                               },
                               -1);
  return table;
}

Result<TestType> ParseTestType(std::string_view text) { return ParseEnum<TestType>(text); }

const Error& ErrTestTypeInvalid() { return TestType::Table().InvalidError(); }

std::vector<std::string> TestTypeKnownNames() { return TestType::Table().KnownNames(); }

Error TestTypeUnknownError() {
  // The lambda runs on the first call only; later calls copy the stored error, which lists "API,
  // Playwright".
  static const Error error = [] {
    std::string names;
    for (const auto& name : TestTypeKnownNames()) {
      if (!names.empty()) names += ", ";
      names += name;
    }
    return Error::New("value for TestType is unknown, try [" + names + "]");
  }();
  return error;
}

}  // namespace ml::enums
