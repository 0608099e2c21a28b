/*
 * Maps setting names to the service's IDs through one shared table.
 */
#include "internal/enums/setting_type.h"

namespace ml::enums {

const EnumTable& SettingType::Table() {
  // Names must be typed as listed apart from case: "inherit & add" gives 2, but "InheritAndAdd"
  // fails. A default-constructed value is 0, which means Inherit, not Unknown.
  static const EnumTable table("SettingType",
                               {
                                   {"Unknown", kUnknown},
                                   {"Inherit", kInherit},
                                   {"Override", kOverride},
                                   {"Inherit & Add", kInheritAndAdd},
                                   {"No Settings", kNoSettings},
                               },
                               -1);
  return table;
}

Result<SettingType> ParseSettingType(std::string_view text) { return ParseEnum<SettingType>(text); }

const Error& ErrSettingTypeInvalid() { return SettingType::Table().InvalidError(); }

}  // namespace ml::enums
