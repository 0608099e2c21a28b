// `test apply`: makes the service's tests what a folder of definitions (or a
// saved plan) says: creates first, then updates, then the orphans. The lock
// file is written after every create, so that a crash between a POST and the
// write cannot create a test twice on the next run.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/apply_flags.h"
#include "internal/io/confirmation.h"
#include "internal/io/filesystem.h"
#include "internal/service/testsascode/sync_service.h"
#include "internal/usecase/testsascode/desired_definition.h"
#include "internal/usecase/testsascode/plan_maker.h"
#include "internal/usecase/testsascode/sync_output.h"

namespace ml::usecase::testsascode {

class TestApplier {
 public:
  virtual ~TestApplier() = default;
  virtual Result<std::string> ExecuteApply(const Context& ctx, flags::scheduledtest::TestApplyFlags options) = 0;
};

struct TestApplierParts {
  std::shared_ptr<PlanMaker> maker;
  std::shared_ptr<service::testsascode::TestSyncService> service;
  std::shared_ptr<DesiredDefinitions> desired;
  std::shared_ptr<io::Confirmation> confirmation;
  std::shared_ptr<io::Filesystem> filesystem;  // reads a saved plan
};

std::shared_ptr<TestApplier> NewTestApplier(TestApplierParts parts, SyncOutput output);

}  // namespace ml::usecase::testsascode
