// The measurement record of one node of an instant-test run.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "internal/errors/error.h"
#include "nodes.h"
#include "scheduled_store.h"

namespace standin {

// A record with timings, metrics, web data and ping data that stay the same for the
// same run and node. With `stepId`, only that transaction step is reported; a step the
// run does not have is an error. A node the run's progress lists as failing carries its error message.
ml::Result<nlohmann::json> ResultRecord(const InstantRun& run, const MonitoringNode& node, std::optional<int> stepId);

}  // namespace standin
