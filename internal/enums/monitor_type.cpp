/*
 * Maps monitor names to the service's IDs and supplies the two errors for bad values: one for text
 * that does not parse, one for a value that names no real monitor.
 */
#include "internal/enums/monitor_type.h"

namespace ml::enums {

const EnumTable& MonitorType::Table() {
  static const EnumTable table("MonitorType",
                               {
                                   {"Unknown", kUnknown},
                                   {"Chrome", kChrome},
                                   {"API", kAPI},
                               },
                               -1);
  return table;
}

Result<MonitorType> ParseMonitorType(std::string_view text) { return ParseEnum<MonitorType>(text); }

const Error& ErrMonitorTypeInvalid() { return MonitorType::Table().InvalidError(); }

std::vector<std::string> MonitorTypeKnownNames() { return MonitorType::Table().KnownNames(); }

// Needed because "Unknown" parses successfully, to -1. The text is built once and lists "Chrome,
// API".
Error MonitorTypeUnknownError() {
  static const Error error = [] {
    std::string names;
    for (const auto& name : MonitorTypeKnownNames()) {
      if (!names.empty()) names += ", ";
      names += name;
    }
    return Error::New("value for MonitorType is unknown, try [" + names + "]");
  }();
  return error;
}

}  // namespace ml::enums
