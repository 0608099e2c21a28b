// A plan: what applying a folder of definitions would do to each test, with
// the exact operations, so that a saved plan applies exactly what was reviewed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "internal/errors/error.h"
#include "internal/jsonx/value.h"

namespace ml::plan {

enum class Action {
  kCreate,     // a file without a lock entry
  kUpdate,     // a locked test whose managed fields differ from its file
  kUnchanged,  // a locked test that already is what its file says
  kOrphaned,   // a locked test without a file, kept
  kDelete,     // a locked test without a file, to be deleted (apply --prune)
  kGone,       // a locked test the service no longer has
};

const char* ActionName(Action action);

struct Difference {
  std::string pointer;
  std::optional<jsonx::Value> live;  // none when the live test lacks the field
  jsonx::Value desired;
};

struct PlannedTest {
  Action action = Action::kCreate;
  std::string key;
  std::string file_name;  // empty for tests without a file
  int64_t test_id = 0;    // zero for creates
  // What the plan saw of the live test (update, unchanged, orphaned); apply
  // refuses an update or a delete when the test has moved on from it.
  std::string change_date;
  std::string digest;
  std::vector<Difference> differences;
  // The JSON Patch replace operations of an update, status excepted: the
  // service changes a status only through its status call.
  std::vector<std::pair<std::string, jsonx::Value>> operations;
  std::optional<jsonx::Value> status;      // the status an update switches to
  std::optional<jsonx::Value> definition;  // what a create sends, as written in its file
};

struct Totals {
  int create = 0;
  int update = 0;
  int remove = 0;
  int orphaned = 0;
  int unchanged = 0;
  int gone = 0;
};

struct Plan {
  std::string folder;
  std::string lock_file;
  std::vector<PlannedTest> tests;  // creates, then the locked tests, each by key

  Totals Count() const;
  // Whether applying it would change the service or the lock file.
  bool HasChanges() const;
};

jsonx::Value PlanToJSON(const Plan& plan);
Result<Plan> PlanFromJSON(const jsonx::Value& document);

}  // namespace ml::plan
