// Sorts every test of a folder and its lock file into create, update,
// unchanged, orphaned or gone, reading every locked test in one GET.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/io/filesystem.h"
#include "internal/plan/plan.h"
#include "internal/service/testsascode/sync_service.h"
#include "internal/usecase/testsascode/desired_definition.h"

namespace ml::usecase::testsascode {

// The lock file of a folder: the one given, or marrowlake.lock.json inside it.
std::string LockFilePath(const std::string& folder, const std::optional<std::string>& lock_file);

class PlanMaker {
 public:
  virtual ~PlanMaker() = default;
  virtual Result<plan::Plan> MakePlan(const Context& ctx, const std::string& folder, const std::string& lock_path) = 0;
};

// One update's differences, status apart, from a file, what it asks for and the live test.
void CompareWithLive(const jsonx::Value& file, const jsonx::Value& desired, const jsonx::Value& live,
                     plan::PlannedTest& planned);

std::shared_ptr<PlanMaker> NewPlanMaker(std::shared_ptr<io::Filesystem> filesystem,
                                        std::shared_ptr<service::testsascode::TestSyncService> service,
                                        std::shared_ptr<DesiredDefinitions> desired);

}  // namespace ml::usecase::testsascode
