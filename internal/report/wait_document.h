// The answer `test run --wait` prints: the instant test, how the wait ended
// and every node's result, as JSON for the output processor.
#pragma once

#include <string>

#include "internal/report/wait_report.h"

namespace ml::report {

// {"instantTestId", "nodes": [{"errorMessage", "id", "instantTestStatus",
// "name", "result", "results"}], "result"}, as written text
// (jsonx/written_scanner.h), so the output processor reads it as it reads an
// answer. Identifiers are written as the integers they are, never through a
// double.
std::string WaitDocument(const WaitReport& report);

}  // namespace ml::report
