/*
 * Keeps definitions and runs in two maps, each method holding the one mutex for its whole body.
 * Lookups hand out copies, so a caller never works on stored data outside the lock.
 */
#include "scheduled_store.h"

namespace standin {

int64_t TestStore::Create(nlohmann::json definition) {
  std::lock_guard lock(mutex_);
  const int64_t id = next_test_id_++;
  // Overwrites an id the caller sent. The definition must be an object or null, since other JSON
  // types throw here.
  definition["id"] = id;
  tests_[id] = std::move(definition);
  return id;
}

std::optional<nlohmann::json> TestStore::Get(int64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = tests_.find(id);
  if (it == tests_.end()) return std::nullopt;
  return it->second;
}

bool TestStore::Replace(int64_t id, nlohmann::json definition) {
  std::lock_guard lock(mutex_);
  auto it = tests_.find(id);
  if (it == tests_.end()) return false;
  it->second = std::move(definition);
  return true;
}

bool TestStore::Delete(int64_t id) {
  std::lock_guard lock(mutex_);
  return tests_.erase(id) > 0;
}

int64_t TestStore::AddRun(InstantRun run) {
  std::lock_guard lock(mutex_);
  run.id = next_run_id_++;
  const int64_t id = run.id;
  runs_[id] = std::move(run);
  return id;
}

std::optional<InstantRun> TestStore::GetRun(int64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = runs_.find(id);
  if (it == runs_.end()) return std::nullopt;
  return it->second;
}

// The ID counters keep running, so IDs from before a clear are not given out again.
void TestStore::Clear() {
  std::lock_guard lock(mutex_);
  tests_.clear();
  runs_.clear();
}

}  // namespace standin
