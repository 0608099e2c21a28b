// The JUnit XML report of a wait: one test suite for the instant test, one
// test case per node, in the form CI test reporters read.
#pragma once

#include <string>

#include "internal/errors/error.h"
#include "internal/report/wait_report.h"

namespace ml::report {

// A failed node gets a <failure> with its reason, a pending one <skipped>
// with the reason the wait ended first.
std::string JUnitXML(const WaitReport& report);

// Writes the report to a file beside `path` and renames it into place, so a
// reader sees the old report or the whole new one, never half of one.
Status WriteJUnitReport(const std::string& path, const WaitReport& report);

}  // namespace ml::report
