// The JUnit XML report of a wait: one test suite for the instant test, one
// test case per node, in the form CI test reporters read; and the rule its
// text is written by.
#pragma once

#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/report/wait_report.h"

namespace ml::report {

// Text made safe for an XML 1.0 document: markup characters escaped, and
// what XML 1.0 cannot hold at all (most control characters, broken UTF-8,
// U+FFFE and U+FFFF) replaced by U+FFFD, so a reader never rejects the file.
// Content of an element: &, < and > escaped.
std::string XMLText(std::string_view text);
// Value of a double-quoted attribute: also " and ', and tab, line feed and
// carriage return as references, which a reader would otherwise turn into spaces.
std::string XMLAttribute(std::string_view text);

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
