// Checks shared by the scheduled-test and instant-test validators: test and
// monitor types must be known and fit together, the transaction script type
// must fit the test type, and the script itself must be there.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "internal/enums/monitor_type.h"
#include "internal/enums/test_type.h"
#include "internal/enums/transaction_script_type.h"

namespace ml::validation {

// Receives one formatted problem; validators collect them in order.
using AddErrorFunc = std::function<void(std::string message)>;
// Yields the request data (script) text and whether it is present.
using RequestDataFunc = std::function<std::pair<std::string, bool>()>;
using ScriptTypeFunc = std::function<enums::TransactionScriptType()>;

// Test type ID -> monitor type IDs / transaction script type IDs it accepts.
const std::map<int, std::vector<int>>& AllowedMonitorTypes();
const std::map<int, std::vector<int>>& AllowedTransactionScriptTypes();

void ValidateTestAndMonitorTypes(const AddErrorFunc& add_error, enums::TestType test_type,
                                 enums::MonitorType monitor_type);

void ValidateTransactionRequirements(const AddErrorFunc& add_error, enums::TestType test_type,
                                     const RequestDataFunc& request_data, const ScriptTypeFunc& script_type);

}  // namespace ml::validation
