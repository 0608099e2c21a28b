/*
 * Joins definition files, lock entries and live tests into one plan. Files meet lock entries by
 * key, and lock entries meet live tests by ID. MakePlan reads the folder, the lock file and then
 * the service, and settles create, gone and orphaned itself; a test found on all three sides goes
 * to CompareWithLive, which picks unchanged or update. Any failed read, or a desired definition
 * that can't be built, ends the run with an error instead of a partial plan.
 */
#include "internal/usecase/testsascode/plan_maker.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "internal/definitionfiles/definition_folder.h"
#include "internal/fmtx/sprintf.h"
#include "internal/lockfile/lock_file.h"
#include "internal/log/logger.h"
#include "internal/plan/managed_fields.h"
#include "internal/types/input_errors.h"

namespace ml::usecase::testsascode {
namespace {

// The service changes a test's status only through its status call.
constexpr const char* kStatusPointer = "/status";

// Notes what the plan saw of the live test, which apply holds it to.
void NoteSeen(const jsonx::Value& live, plan::PlannedTest& planned) {
  plan::SeenState seen = plan::SeenStateOf(live);
  planned.change_date = std::move(seen.change_date);
  planned.digest = std::move(seen.digest);
}

class planMakerImpl : public PlanMaker {
 public:
  planMakerImpl(std::shared_ptr<io::Filesystem> filesystem,
                std::shared_ptr<service::testsascode::TestSyncService> service,
                std::shared_ptr<DesiredDefinitions> desired)
      : filesystem_(std::move(filesystem)), service_(std::move(service)), desired_(std::move(desired)) {}

  Result<plan::Plan> MakePlan(const Context& ctx, const std::string& folder, const std::string& lock_path) override {
    const std::filesystem::path lock(lock_path);
    // The name handed to the folder reader to skip, so that the lock file isn't read as a
    // definition. The paths are compared as text, without touching the disk: folder "./tests" and
    // lock "tests/my.json" both normalize to "tests", so "my.json" is skipped. With the lock
    // elsewhere, the default name is skipped.
    const std::string skip = std::filesystem::path(folder).lexically_normal() == lock.parent_path().lexically_normal()
                                 ? lock.filename().string()
                                 : std::string(lockfile::kDefaultLockFileName);
    ML_ASSIGN_OR_RETURN(auto files, definitionfiles::ReadDefinitionFolder(*filesystem_, folder, skip));
    Result<lockfile::LockFile> locked = lockfile::ReadLockFile(lock_path);
    // Only the message of the lock file's error survives; it goes on as an input error.
    if (!locked.ok()) return types::NewInputError(nullptr, locked.error().Message(), false);

    std::vector<int64_t> ids;
    for (const auto& [key, entry] : locked->tests) ids.push_back(entry.id);
    log::Info("Reading %d locked tests", ids.size());
    std::map<int64_t, jsonx::Value> live;
    // With nothing locked there is no request: the live map stays empty and every file below
    // becomes a create.
    if (!ids.empty()) {
      ML_ASSIGN_OR_RETURN(live, service_->GetTests(ctx, ids));
    }

    plan::Plan result;
    result.folder = folder;
    result.lock_file = lock_path;
    std::set<std::string> with_file;
    for (const auto& file : files) {
      // Noted before any branch, so the second pass leaves this key alone whatever action it gets
      // here.
      with_file.insert(file.key);
      plan::PlannedTest planned;
      planned.key = file.key;
      planned.file_name = file.file_name;
      auto entry = locked->tests.find(file.key);
      // A key without a lock entry has no ID to look up, so nothing is compared and the whole file
      // becomes the definition to create.
      if (entry == locked->tests.end()) {
        planned.action = plan::Action::kCreate;
        planned.definition = file.content;
        result.tests.push_back(std::move(planned));
        continue;
      }
      planned.test_id = entry->second.id;
      auto test = live.find(entry->second.id);
      // The lock names an ID that the service's answer lacks. The plan keeps that ID, and the file
      // isn't compared or turned into a create.
      if (test == live.end()) {
        planned.action = plan::Action::kGone;
        result.tests.push_back(std::move(planned));
        continue;
      }
      Result<jsonx::Value> desired = desired_->ForCompare(ctx, file.content);
      // The file name is put in front because the error would otherwise not say which definition
      // of the folder caused it.
      if (!desired.ok()) return fmtx::Wrapf("%s: %w", file.file_name, desired.error());
      CompareWithLive(file.content, *desired, test->second, planned);
      result.tests.push_back(std::move(planned));
    }
    // Second pass, for lock entries whose file is no longer there. These have a key and an ID but
    // no file name, and are orphaned while the test still lives, gone otherwise.
    for (const auto& [key, entry] : locked->tests) {
      if (with_file.count(key) != 0) continue;
      plan::PlannedTest planned;
      planned.key = key;
      planned.test_id = entry.id;
      auto test = live.find(entry.id);
      if (test == live.end()) {
        planned.action = plan::Action::kGone;
      } else {
        // A prune deletes it only as it was seen here.
        planned.action = plan::Action::kOrphaned;
        NoteSeen(test->second, planned);
      }
      result.tests.push_back(std::move(planned));
    }
    // The passes append file tests first and fileless ones after them; sorting puts them in one
    // key order. Files "a" and "c" with an orphan "b" come out as a, b, c.
    std::stable_sort(result.tests.begin(), result.tests.end(),
                     [](const plan::PlannedTest& a, const plan::PlannedTest& b) { return a.key < b.key; });
    return result;
  }

 private:
  std::shared_ptr<io::Filesystem> filesystem_;
  std::shared_ptr<service::testsascode::TestSyncService> service_;
  std::shared_ptr<DesiredDefinitions> desired_;
};

}  // namespace

// An empty option counts as not given. A given path is returned unchanged and not joined to the
// folder: folder "tests" with "x.json" gives "x.json", while no option gives the default name
// inside "tests".
std::string LockFilePath(const std::string& folder, const std::optional<std::string>& lock_file) {
  if (lock_file && !lock_file->empty()) return *lock_file;
  return (std::filesystem::path(folder) / lockfile::kDefaultLockFileName).string();
}

// Fields missing from the file or from the desired definition are passed over, so what the file
// leaves out never shows as a difference. Results are appended and the action is set from the list
// of differences, so the planned test must come in with that list empty.
void CompareWithLive(const jsonx::Value& file, const jsonx::Value& desired, const jsonx::Value& live,
                     plan::PlannedTest& planned) {
  NoteSeen(live, planned);
  for (const std::string& pointer : plan::ManagedPointers(file)) {
    const jsonx::Value* written = plan::At(file, pointer);
    const jsonx::Value* wanted = plan::At(desired, pointer);
    const jsonx::Value* have = plan::At(live, pointer);
    if (written == nullptr || wanted == nullptr) continue;  // nothing the model keeps
    if (plan::Covers(*written, *wanted, have)) continue;
    // A field the live test lacks is kept as an empty optional, which tells it apart from one that
    // has a value.
    plan::Difference difference{pointer, have != nullptr ? std::optional<jsonx::Value>(*have) : std::nullopt, *wanted};
    planned.differences.push_back(difference);
    // Status is listed as a difference but not as an operation. If the status and one other field
    // differ, there are two differences and one operation; if only the status differs, the
    // operations stay empty and the action is still update.
    if (pointer == kStatusPointer) {
      planned.status = *wanted;
    } else {
      planned.operations.emplace_back(pointer, *wanted);
    }
  }
  planned.action = planned.differences.empty() ? plan::Action::kUnchanged : plan::Action::kUpdate;
}

std::shared_ptr<PlanMaker> NewPlanMaker(std::shared_ptr<io::Filesystem> filesystem,
                                        std::shared_ptr<service::testsascode::TestSyncService> service,
                                        std::shared_ptr<DesiredDefinitions> desired) {
  return std::make_shared<planMakerImpl>(std::move(filesystem), std::move(service), std::move(desired));
}

}  // namespace ml::usecase::testsascode
