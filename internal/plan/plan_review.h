// A plan as a person reviews it: one line per change, the differing fields of
// an update as "- live" and "+ yours" lines, and a totals line.
#pragma once

#include <string>

#include "internal/plan/plan.h"

namespace ml::plan {

// Ends with the totals line ("Plan: 1 to create, ..."), without a line feed.
std::string ReviewText(const Plan& plan);

// The totals line alone.
std::string TotalsLine(const Totals& totals);

// A value as one line of JSON that cannot steer a terminal: every control
// character, C1 ones included, is escaped.
std::string OneLineValue(const jsonx::Value& value);

// Text from a file name or the service, with control characters escaped.
std::string TerminalSafe(const std::string& text);

}  // namespace ml::plan
