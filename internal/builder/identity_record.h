// The service names an enumerated value by an object with its ID and name;
// the CLI enumerations hold the service's own IDs, so both request builders
// turn one into the other the same way.
#pragma once

#include <cstdint>

namespace ml::builder {

template <class Record, class Enum>
Record IdentityRecord(const Enum& value) {
  Record record;
  record.Id = static_cast<int32_t>(value.Get());
  record.Name = value.String();
  return record;
}

}  // namespace ml::builder
