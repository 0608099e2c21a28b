/*
 * Maps status names to the service's IDs through one shared table.
 */
#include "internal/enums/status_type.h"

namespace ml::enums {

const EnumTable& StatusType::Table() {
  // Active is 0, so zero is a real status here and a default-constructed value reads as Active;
  // Unknown is -1.
  static const EnumTable table("StatusType",
                               {
                                   {"Unknown", kUnknown},
                                   {"Active", kActive},
                                   {"Inactive", kInactive},
                               },
                               -1);
  return table;
}

Result<StatusType> ParseStatusType(std::string_view text) { return ParseEnum<StatusType>(text); }

const Error& ErrStatusTypeInvalid() { return StatusType::Table().InvalidError(); }

}  // namespace ml::enums
