// The JUnit XML report of a wait: one test suite for the instant test, one
// test case per node, in the form CI test reporters read.
#pragma once

#include <string>

#include "internal/errors/error.h"
#include "internal/report/wait_report.h"

namespace ml::report {

// The suite is named after the test, so that CI history follows it from run
// to run. A failed node gets a <failure> whose type names the field that told;
// a node without a result an <error> when the wait timed out or ended on an
// error, else (stopped from outside, or at the first failure) <skipped>; both
// carry the reason.
std::string JUnitXML(const WaitReport& report);

// Writes the report as io::WriteReportFile does: a file is replaced whole, so a
// reader sees the old report or the whole new one, never half of one.
Status WriteJUnitReport(const std::string& path, const WaitReport& report);

}  // namespace ml::report
