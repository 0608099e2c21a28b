// Whether a scheduled test runs: the service's own status IDs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/enum_base.h"

namespace ml::enums {

class StatusType : public EnumBase<StatusType> {
 public:
  static constexpr int kUnknown = -1;
  static constexpr int kActive = 0;
  static constexpr int kInactive = 1;
  static constexpr const char* kQualifiedName = "enums.StatusType";

  constexpr StatusType(int value = 0) : EnumBase(value) {}  // NOLINT: plain ints convert, as the IDs do on the wire
  static const EnumTable& Table();
};

Result<StatusType> ParseStatusType(std::string_view text);
// The fixed error every invalid StatusType name wraps (see IsFixedError).
const Error& ErrStatusTypeInvalid();

}  // namespace ml::enums
