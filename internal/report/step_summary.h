// The short Markdown table a CI job page shows for a wait: one row per node
// with its result, its time and why it failed.
#pragma once

#include <string>

#include "internal/errors/error.h"
#include "internal/report/wait_report.h"

namespace ml::report {

std::string StepSummaryMarkdown(const WaitReport& report);

// Appends the table to the file GITHUB_STEP_SUMMARY names; nothing when the
// variable is unset or empty.
Status AppendStepSummary(const WaitReport& report);

}  // namespace ml::report
