// `test plan`: what applying a folder of definitions would change.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/plan_flags.h"
#include "internal/usecase/testsascode/plan_maker.h"
#include "internal/usecase/testsascode/sync_output.h"

namespace ml::usecase::testsascode {

class TestPlanner {
 public:
  virtual ~TestPlanner() = default;
  virtual Result<std::string> ExecutePlan(const Context& ctx, flags::scheduledtest::TestPlanFlags options) = 0;
};

// The exit status of a plan with changes under --detailed-exitcode.
inline constexpr int kPlanHasChangesStatus = 4;

std::shared_ptr<TestPlanner> NewTestPlanner(std::shared_ptr<PlanMaker> maker, SyncOutput output);

}  // namespace ml::usecase::testsascode
