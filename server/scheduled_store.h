// In-memory scheduled tests and instant-test runs, shared by the request threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "run_progress.h"

namespace standin {

struct InstantRun {
  int64_t id = 0;
  nlohmann::json instantTest;  // the instant-test model as the results report it
  std::vector<int64_t> nodeIds;
  std::chrono::system_clock::time_point started;
  std::chrono::steady_clock::time_point startedSteady;  // what the progress is measured from
  RunProgress progress;
};

class TestStore {
 public:
  // Stores a definition under a new ID (written into the stored copy) and returns the ID.
  int64_t Create(nlohmann::json definition);
  std::optional<nlohmann::json> Get(int64_t id) const;
  // Replaces a stored definition; false when there is none with that ID.
  bool Replace(int64_t id, nlohmann::json definition);
  bool Delete(int64_t id);

  int64_t AddRun(InstantRun run);
  std::optional<InstantRun> GetRun(int64_t id) const;

  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<int64_t, nlohmann::json> tests_;
  std::map<int64_t, InstantRun> runs_;
  int64_t next_test_id_ = 250001;
  int64_t next_run_id_ = 9100001;
};

}  // namespace standin
