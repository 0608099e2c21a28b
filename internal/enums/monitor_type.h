// The monitor a test runs on: the service's own monitor-type IDs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/enum_base.h"

namespace ml::enums {

class MonitorType : public EnumBase<MonitorType> {
 public:
  static constexpr int kUnknown = -1;
  static constexpr int kChrome = 18;
  static constexpr int kAPI = 25;
  static constexpr const char* kQualifiedName = "enums.MonitorType";

  constexpr MonitorType(int value = 0) : EnumBase(value) {}  // NOLINT: plain ints convert, as the IDs do on the wire
  static const EnumTable& Table();
};

Result<MonitorType> ParseMonitorType(std::string_view text);
// The fixed error every invalid MonitorType name wraps (see IsFixedError).
const Error& ErrMonitorTypeInvalid();

// The names of the real members (every name but Unknown), in list order.
std::vector<std::string> MonitorTypeKnownNames();
// "value for MonitorType is unknown, try [...]": for values that parse but name no real member.
Error MonitorTypeUnknownError();

}  // namespace ml::enums
