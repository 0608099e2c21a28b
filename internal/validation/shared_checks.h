// What the scheduled-test and instant-test validators share: test and monitor
// types must be known and fit together, the transaction script type must fit
// the test type, and the script itself must be there; both instant-test
// request kinds name at least one node; and the common end of every validator,
// all collected problems become one InputErrors.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "internal/enums/monitor_type.h"
#include "internal/enums/test_type.h"
#include "internal/enums/transaction_script_type.h"
#include "internal/errors/error.h"
#include "internal/types/input_errors.h"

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

// Problems of a built request carry no command and print no usage.
inline Status FinishValidation(const std::vector<std::string>& errors) {
  return types::InputErrorsOf(nullptr, errors, false);
}

// Works on any request with a `NodesIds` list.
template <class Request>
class nodeValidator {
 public:
  explicit nodeValidator(const Request& request) : request_(request) {}

  nodeValidator& RequireNodes() {
    if (!request_.NodesIds.has_value() || request_.NodesIds->empty()) {
      errors_.push_back("at least one node ID must be specified");
    }
    return *this;
  }

  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  const Request& request_;
  std::vector<std::string> errors_;
};

}  // namespace ml::validation
