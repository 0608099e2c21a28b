// Conversions between the service's identifier-and-name lookup records and
// the CLI enumerations, which hold the service's own IDs. From a record only
// the identifier is read, and it is not checked against the member table:
// validation decides what an unfamiliar ID means. A record made from a value
// carries its ID and its name.
#pragma once

#include <cstdint>

#include "internal/enums/monitor_type.h"
#include "internal/enums/test_type.h"
#include "internal/enums/transaction_script_type.h"

namespace ml::enums {

namespace detail {
// Any lookup record with an optional `Id`; an absent ID (or record) gives -1.
template <class Record>
int BackendID(const Record& record) {
  return record.Id ? static_cast<int>(*record.Id) : -1;
}
template <class Record>
int BackendID(const Record* record) {
  return record != nullptr ? BackendID(*record) : -1;
}
}  // namespace detail

// The service's record of an enumeration value, such as a
// MarrowlakeTarnwickEnumsTestDisplayTestType of a TestType.
template <class Record, class Enum>
Record IdentityRecord(const Enum& value) {
  Record record;
  record.Id = static_cast<int32_t>(value.Get());
  record.Name = value.String();
  return record;
}

// Takes a MarrowlakeTarnwickEnumsTestDisplayTestType (or a pointer to one).
template <class Record>
TestType TestTypeFromBackendTestType(const Record& record) {
  return TestType(detail::BackendID(record));
}

// Takes a MarrowlakeTarnwickEnumsTestDisplayInstantTestType (or a pointer to one).
template <class Record>
TestType InstantTestTypeFromBackendInstantTestType(const Record& record) {
  return TestType(detail::BackendID(record));
}

// Takes a MarrowlakeTarnwickEnumsTestDisplayMonitorType (or a pointer to one).
template <class Record>
MonitorType MonitorTypeFromBackendType(const Record& record) {
  return MonitorType(detail::BackendID(record));
}

// Takes a MarrowlakeTarnwickEnumsTestApiTransactionScriptType (or a pointer to one).
template <class Record>
TransactionScriptType TransactionScriptTypeFromBackendType(const Record& record) {
  return TransactionScriptType(detail::BackendID(record));
}

}  // namespace ml::enums
