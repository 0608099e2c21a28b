// How a test's advanced settings relate to its folder's: the service's own IDs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/enum_base.h"

namespace ml::enums {

class SettingType : public EnumBase<SettingType> {
 public:
  static constexpr int kUnknown = -1;
  static constexpr int kInherit = 0;
  static constexpr int kOverride = 1;
  static constexpr int kInheritAndAdd = 2;
  static constexpr int kNoSettings = 3;
  static constexpr const char* kQualifiedName = "enums.SettingType";

  constexpr SettingType(int value = 0) : EnumBase(value) {}  // NOLINT: plain ints convert, as the IDs do on the wire
  static const EnumTable& Table();
};

Result<SettingType> ParseSettingType(std::string_view text);
// The fixed error every invalid SettingType name wraps (see IsFixedError).
const Error& ErrSettingTypeInvalid();

}  // namespace ml::enums
