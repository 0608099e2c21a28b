/*
 * Carries out a plan against the service and records in the lock file which test belongs to which
 * key. ExecuteApply loads or makes the plan, gets consent and reads the lock into lock_, which
 * Create, Update and Orphans then share and write back through SaveLock. A planned change that
 * cannot be made becomes an Outcome and the run goes on, while a failed lock write ends it. Before
 * an existing test is changed or deleted, the lock must still tie its key to the planned ID, and
 * the live test must still match what the plan saw. Present turns the outcomes into the output and
 * the exit status.
 */
#include "internal/usecase/testsascode/applier.h"

#include <map>
#include <utility>

#include "internal/fmtx/sprintf.h"
#include "internal/lockfile/lock_file.h"
#include "internal/log/logger.h"
#include "internal/plan/managed_fields.h"
#include "internal/plan/plan_review.h"
#include "internal/types/command_outcome.h"
#include "internal/types/input_errors.h"

namespace ml::usecase::testsascode {
namespace {

using plan::Action;
using plan::PlannedTest;
using service::testsascode::PatchOperation;

// Present uses these values as indexes into an array of 8 counters and loops over 0 to 7 for the
// summary, so a new value needs that size, that loop and ResultName changed with it.
enum class ApplyResult { kCreated, kUpdated, kDeleted, kForgotten, kKept, kDropped, kRefused, kFailed };

// These words are output: they are the "result" of each item, the keys of the JSON summary and the
// first word of each review line, so renaming one changes what scripts read.
const char* ResultName(ApplyResult result) {
  switch (result) {
    case ApplyResult::kCreated:
      return "created";
    case ApplyResult::kUpdated:
      return "updated";
    case ApplyResult::kDeleted:
      return "deleted";
    case ApplyResult::kForgotten:
      return "forgotten";
    case ApplyResult::kKept:
      return "kept";
    case ApplyResult::kDropped:
      return "dropped";
    case ApplyResult::kRefused:
      return "refused";
    case ApplyResult::kFailed:
      return "failed";
  }
  // Reached only by a number outside the enum; having no default case lets compilers warn when a
  // new value has no name.
  return "unknown";
}

// What happened to one planned test. The result starts as kFailed, so a path that returns early
// with only a message set is reported as a failure. A test_id of 0 means that no ID is known, and
// Present then leaves it out.
struct Outcome {
  std::string key;
  int64_t test_id = 0;
  ApplyResult result = ApplyResult::kFailed;
  std::string message;
};

// Gives 0 when the ID is absent or is not an integer; Create takes 0 or less as "no test to lock".
int64_t IdOf(const jsonx::Value& test) {
  const jsonx::Value* id = test.Find("id");
  return id != nullptr ? id->AsInt64().value_or(0) : 0;
}

// The lock entry for a test as the service returned it: its ID plus the change date and digest.
lockfile::LockEntry EntryOf(const jsonx::Value& test) {
  plan::SeenState seen = plan::SeenStateOf(test);
  return lockfile::LockEntry{IdOf(test), std::move(seen.change_date), std::move(seen.digest)};
}

// Whether the live test is no longer what the plan saw of it.
bool ChangedSincePlan(const jsonx::Value& live, const PlannedTest& test) {
  // The live side goes through SeenStateOf and the planned side is built from the stored date and
  // digest, so like is compared with like.
  return plan::SeenStateOf(live) != plan::SeenState{test.change_date, test.digest};
}

constexpr const char* kChangedSincePlan = "it changed since the plan; plan again";
constexpr const char* kLockChangedSincePlan = "the lock file no longer names it; plan again";

// lock_ and lock_path_ are set by ExecuteApply and used by the private methods, so none of those
// that touch the lock may run before the lock file is read. They also make one instance unfit for
// two applies at the same time.
class testApplierImpl : public TestApplier {
 public:
  testApplierImpl(TestApplierParts parts, SyncOutput output) : parts_(std::move(parts)), output_(std::move(output)) {}

  Result<std::string> ExecuteApply(const Context& ctx, flags::scheduledtest::TestApplyFlags options) override {
    log::Trace("Executing test apply");
    const bool yes = options.Yes.value_or(false);
    // Checked before a plan is loaded or made, so a script that forgot --yes fails at once instead
    // of waiting for an answer nobody can type.
    if (!yes && !parts_.confirmation->Interactive()) {
      return types::NewInputError(
          nullptr, "test apply changes tests without asking only with --yes: standard input is not a terminal", false);
    }
    ML_ASSIGN_OR_RETURN(plan::Plan planned, LoadPlan(ctx, options));
    for (PlannedTest& test : planned.tests) {
      // Done before the review text is built, so the user is asked about a deletion and not about
      // an orphan. With both --prune and --forget, prune wins: no orphaned entry is left for
      // Orphans to forget.
      if (test.action == Action::kOrphaned && options.Prune.value_or(false)) test.action = Action::kDelete;
    }
    const bool forget = options.Forget.value_or(false);
    // Forgetting changes only the lock file, so it is tested apart from HasChanges; without this,
    // --forget could end in "No changes to apply" while orphans wait.
    const bool forgets = forget && planned.Count().orphaned > 0;
    if (!planned.HasChanges() && !forgets) {
      log::Info("No changes to apply");
      return Present({}, planned);
    }
    if (!yes && !parts_.confirmation->Confirm(plan::ReviewText(planned), "Apply these changes? Only 'yes' goes on:")) {
      return Error::New("apply cancelled: nothing was changed");
    }

    // The lock is read after the confirmation, not taken from the plan, so that changes made to it
    // while the user was thinking, or since a plan was saved, are seen by the checks in Create,
    // Update and Drop.
    Result<lockfile::LockFile> locked = lockfile::ReadLockFile(planned.lock_file);
    if (!locked.ok()) return types::NewInputError(nullptr, locked.error().Message(), false);
    lock_ = std::move(locked).value();
    lock_path_ = planned.lock_file;

    std::vector<Outcome> outcomes;
    for (const PlannedTest& test : planned.tests) {
      if (test.action != Action::kCreate) continue;
      // Create gives an error only when the lock file could not be written. Returning here stops
      // further creates, whose tests would have no lock entry either.
      ML_ASSIGN_OR_RETURN(Outcome outcome, Create(ctx, test));
      outcomes.push_back(std::move(outcome));
    }
    for (const PlannedTest& test : planned.tests) {
      if (test.action != Action::kUpdate) continue;
      ML_ASSIGN_OR_RETURN(Outcome outcome, Update(ctx, test));
      outcomes.push_back(std::move(outcome));
    }
    // Handled last and added to the same list, so the output shows creates, updates and orphans in
    // the order they were done.
    ML_TRY(Orphans(ctx, planned, forget, outcomes));
    return Present(outcomes, planned);
  }

 private:
  // A non-empty --plan wins over the folder. Without one, options.Dir is dereferenced unchecked,
  // so the caller must have made sure that it is set.
  Result<plan::Plan> LoadPlan(const Context& ctx, const flags::scheduledtest::TestApplyFlags& options) {
    if (options.Plan && !options.Plan->empty()) {
      const std::string& path = *options.Plan;
      if (!parts_.filesystem->FileExists(path)) {
        return types::NewInputError(nullptr, fmtx::Sprintf("specified plan does not exist: %s", path), false);
      }
      // A failed read is passed on as it is, while a missing file, bad JSON or a document that is
      // no plan is reported as an input error.
      ML_ASSIGN_OR_RETURN(std::string text, parts_.filesystem->ReadAllText(path));
      Result<jsonx::Value> document = jsonx::Parse(text);
      if (!document.ok()) return types::NewInputError(nullptr, "the plan is not valid JSON", false);
      Result<plan::Plan> loaded = plan::PlanFromJSON(*document);
      if (!loaded.ok()) return types::NewInputError(nullptr, loaded.error().Message(), false);
      return loaded;
    }
    const std::string folder = *options.Dir;
    return parts_.maker->MakePlan(ctx, folder, LockFilePath(folder, options.LockFile));
  }

  // `why` names what has already happened on the service, so the message tells the user what the
  // lock lacks: "test 12 was created for checkout, but ..." followed by the write error.
  Status SaveLock(const std::string& why) {
    Status saved = lockfile::WriteLockFile(lock_path_, lock_);
    if (!saved.ok()) return fmtx::Wrapf("%s, but %w", why, saved.error());
    return Status::Ok();
  }

  // Posts one new test and locks it at once. Bad definitions and service errors come back as a
  // kFailed outcome, so that the other tests still get their turn. The planned test must carry a
  // definition, as it is dereferenced here.
  Result<Outcome> Create(const Context& ctx, const PlannedTest& test) {
    Outcome outcome{test.key, 0, ApplyResult::kFailed, ""};
    // A saved plan may be applied twice, or after another apply made this test. A key already in
    // the lock means that a test exists for it, and a second POST would make a duplicate.
    if (lock_.tests.count(test.key) != 0) {
      outcome.result = ApplyResult::kRefused;
      outcome.message = "the lock file already has it; plan again";
      return outcome;
    }
    Result<TestDefinition> definition = parts_.desired->ForCreate(ctx, *test.definition);
    if (!definition.ok()) {
      log::ErrorE(definition.error());
      outcome.message = definition.error().Message();
      return outcome;
    }
    log::Info("Creating %s from %s", test.key, test.file_name);
    Result<jsonx::Value> stored = parts_.service->CreateTest(ctx, *definition);
    if (!stored.ok()) {
      outcome.message = stored.error().Message();
      return outcome;
    }
    lockfile::LockEntry entry = EntryOf(*stored);
    if (entry.id <= 0) {
      // Nothing to lock it by: a later apply would create it again.
      outcome.message =
          "the service's answer names no test ID: the test may have been created; find it and "
          "export it into the folder";
      log::Error("Creating %s: %s", test.key, outcome.message);
      return outcome;
    }
    // The ID is copied out before the entry is moved into the lock.
    outcome.test_id = entry.id;
    outcome.result = ApplyResult::kCreated;
    lock_.tests[test.key] = std::move(entry);
    ML_TRY(SaveLock(fmtx::Sprintf("test %d was created for %s", outcome.test_id, test.key)));
    return outcome;
  }

  // A saved plan may be older than the lock: another apply may have dropped
  // the key or given it another test since.
  bool LockStillNames(const PlannedTest& test) const {
    auto entry = lock_.tests.find(test.key);
    return entry != lock_.tests.end() && entry->second.id == test.test_id;
  }

  // Drops the key unless the lock now gives it another test.
  bool Drop(const PlannedTest& test, ApplyResult result, const std::string& message, std::vector<Outcome>& outcomes) {
    // An absent key passes this check and is reported with `result`, though nothing is erased.
    // With test 7 in the plan: a lock that has 7 loses the key and the answer is true; a lock
    // without the key gives false; a lock that has 9 is left alone and the outcome is refused.
    if (lock_.tests.count(test.key) != 0 && !LockStillNames(test)) {
      outcomes.push_back({test.key, test.test_id, ApplyResult::kRefused, kLockChangedSincePlan});
      return false;
    }
    outcomes.push_back({test.key, test.test_id, result, message});
    return lock_.tests.erase(test.key) != 0;
  }

  // Changes one existing test after two checks, the lock's ID and then the live state. The status
  // goes first through its own call, then the field values go as one patch; either part may be
  // absent from the plan.
  Result<Outcome> Update(const Context& ctx, const PlannedTest& test) {
    Outcome outcome{test.key, test.test_id, ApplyResult::kFailed, ""};
    if (!LockStillNames(test)) {
      outcome.result = ApplyResult::kRefused;
      outcome.message = kLockChangedSincePlan;
      return outcome;
    }
    // Read again just before the change, because the plan's view may be hours old and a patch
    // would overwrite what someone else has edited since.
    Result<std::map<int64_t, jsonx::Value>> reread = parts_.service->GetTests(ctx, {test.test_id});
    if (!reread.ok()) {
      outcome.message = reread.error().Message();
      return outcome;
    }
    auto live = reread->find(test.test_id);
    if (live == reread->end()) {
      outcome.message = "the service no longer has it";
      log::Error("%s (test %d): the service no longer has it", plan::TerminalSafe(test.key), test.test_id);
      return outcome;
    }
    if (ChangedSincePlan(live->second, test)) {
      outcome.result = ApplyResult::kRefused;
      outcome.message = kChangedSincePlan;
      log::Error("%s (test %d) changed since the plan; it was left as it is", plan::TerminalSafe(test.key),
                 test.test_id);
      return outcome;
    }
    // The fallback for the lock entry, used when the later read fails or does not return the test.
    jsonx::Value final_state = live->second;
    if (test.status) {
      Status changed = parts_.service->ChangeStatus(ctx, test.test_id, *test.status);
      if (!changed.ok()) {
        outcome.message = changed.error().Message();
        return outcome;
      }
    }
    if (!test.operations.empty()) {
      std::vector<PatchOperation> operations;
      // Each planned pair is a JSON Pointer and its new value; all of them go into one request.
      for (const auto& [pointer, value] : test.operations) {
        PatchOperation operation;
        operation.Op.Set("replace");
        operation.Path.Set(pointer);
        operation.Value = value;
        operations.push_back(std::move(operation));
      }
      Result<jsonx::Value> stored = parts_.service->UpdateTest(ctx, test.test_id, operations);
      if (!stored.ok()) {
        outcome.message = stored.error().Message();
        return outcome;
      }
      final_state = std::move(stored).value();
    } else {
      // ChangeStatus returns no test, so a change of status alone needs another read to get the
      // new change date and digest. Locking the old ones would make the lock disagree with the
      // live test.
      Result<std::map<int64_t, jsonx::Value>> after = parts_.service->GetTests(ctx, {test.test_id});
      if (after.ok() && after->count(test.test_id) != 0) final_state = after->at(test.test_id);
    }
    outcome.result = ApplyResult::kUpdated;
    lock_.tests[test.key] = EntryOf(final_state);
    // EntryOf gives ID 0 if the answer has no "id"; the planned ID is known to be right, since the
    // lock and the service were both checked for it.
    lock_.tests[test.key].id = test.test_id;
    ML_TRY(SaveLock(fmtx::Sprintf("test %d was updated", test.test_id)));
    return outcome;
  }

  // Handles the planned tests that have no create or update: deletes are gathered for one batch,
  // the rest need only the lock. The lock is saved once at the end, and not at all if no key left
  // it.
  Status Orphans(const Context& ctx, const plan::Plan& planned, bool forget, std::vector<Outcome>& outcomes) {
    std::vector<const PlannedTest*> deletes;
    bool changed = false;
    for (const PlannedTest& test : planned.tests) {
      switch (test.action) {
        case Action::kDelete:
          if (LockStillNames(test)) {
            deletes.push_back(&test);
          } else {
            outcomes.push_back({test.key, test.test_id, ApplyResult::kRefused, kLockChangedSincePlan});
          }
          break;
        case Action::kOrphaned:
          if (forget) {
            // Drop must stand to the left of ||. With `changed` first, a true value would skip the
            // call, and the remaining orphans would neither be dropped nor reported.
            changed = Drop(test, ApplyResult::kForgotten, "", outcomes) || changed;
          } else {
            outcomes.push_back({test.key, test.test_id, ApplyResult::kKept, "no file; apply with --prune or --forget"});
          }
          break;
        case Action::kGone:
          changed = Drop(test, ApplyResult::kDropped, "the service no longer has it", outcomes) || changed;
          break;
        // Creates and updates already got their outcomes in ExecuteApply's loops.
        default:
          break;
      }
    }
    if (!deletes.empty()) changed = Delete(ctx, deletes, outcomes) || changed;
    if (changed) ML_TRY(SaveLock("the orphans were handled"));
    return Status::Ok();
  }

  // Deletes the tests that are still what the plan saw; whether the lock
  // changed.
  bool Delete(const Context& ctx, const std::vector<const PlannedTest*>& deletes, std::vector<Outcome>& outcomes) {
    std::vector<int64_t> ids;
    for (const PlannedTest* test : deletes) ids.push_back(test->test_id);
    // One read serves all the deletes, so if it fails, each of them gets the same error and
    // nothing is deleted.
    Result<std::map<int64_t, jsonx::Value>> live = parts_.service->GetTests(ctx, ids);
    bool changed = false;
    std::vector<const PlannedTest*> doomed;
    for (const PlannedTest* test : deletes) {
      if (!live.ok()) {
        outcomes.push_back({test->key, test->test_id, ApplyResult::kFailed, live.error().Message()});
      } else if (auto found = live->find(test->test_id); found == live->end()) {
        changed = Drop(*test, ApplyResult::kDropped, "the service no longer has it", outcomes) || changed;
      } else if (ChangedSincePlan(found->second, *test)) {
        log::Error("%s (test %d) changed since the plan; it was not deleted", plan::TerminalSafe(test->key),
                   test->test_id);
        outcomes.push_back({test->key, test->test_id, ApplyResult::kRefused, kChangedSincePlan});
      } else {
        doomed.push_back(test);
      }
    }
    // Avoids a delete request with an empty list of IDs.
    if (doomed.empty()) return changed;
    ids.clear();
    for (const PlannedTest* test : doomed) ids.push_back(test->test_id);
    // The batch has one status for all its tests, so they are reported as all deleted or all
    // failed, and on failure their keys stay in the lock.
    Status deleted = parts_.service->DeleteTests(ctx, ids);
    for (const PlannedTest* test : doomed) {
      if (deleted.ok()) {
        lock_.tests.erase(test->key);
        changed = true;
        outcomes.push_back({test->key, test->test_id, ApplyResult::kDeleted, ""});
      } else {
        outcomes.push_back({test->key, test->test_id, ApplyResult::kFailed, deleted.error().Message()});
      }
    }
    return changed;
  }

  // Builds the same result twice, as a JSON document and as review text, and lets output_ pick
  // what is shown. Keys and messages pass through TerminalSafe only in the text; the JSON holds
  // them unchanged.
  Result<std::string> Present(const std::vector<Outcome>& outcomes, const plan::Plan& planned) {
    int counts[8] = {};
    std::string review;
    jsonx::Value::Array results;
    for (const Outcome& outcome : outcomes) {
      ++counts[static_cast<int>(outcome.result)];
      jsonx::Value item = jsonx::Value::MakeObject(
          {{"key", jsonx::Value::String(outcome.key)}, {"result", jsonx::Value::String(ResultName(outcome.result))}});
      if (outcome.test_id != 0) item.Set("testId", jsonx::Value::ExactInteger(outcome.test_id));
      if (!outcome.message.empty()) item.Set("message", jsonx::Value::String(outcome.message));
      results.push_back(std::move(item));
      review += fmtx::Sprintf("%s %s", ResultName(outcome.result), plan::TerminalSafe(outcome.key));
      if (outcome.test_id != 0) review += fmtx::Sprintf(" (test %d)", outcome.test_id);
      if (!outcome.message.empty()) review += ": " + plan::TerminalSafe(outcome.message);
      review += "\n";
    }
    if (outcomes.empty()) review += "No changes: the tests are what the files say.\n";
    const int failed = counts[static_cast<int>(ApplyResult::kFailed)];
    const int refused = counts[static_cast<int>(ApplyResult::kRefused)];
    // Kept and dropped tests have their own lines above and their counts in the JSON summary, but
    // no place in this closing line.
    review +=
        fmtx::Sprintf("Apply: %d created, %d updated, %d deleted, %d forgotten, %d refused, %d failed.",
                      counts[static_cast<int>(ApplyResult::kCreated)], counts[static_cast<int>(ApplyResult::kUpdated)],
                      counts[static_cast<int>(ApplyResult::kDeleted)],
                      counts[static_cast<int>(ApplyResult::kForgotten)], refused, failed);
    jsonx::Value summary = jsonx::Value::MakeObject({});
    for (int i = 0; i < 8; ++i) summary.Set(ResultName(static_cast<ApplyResult>(i)), jsonx::Value::Number(counts[i]));
    jsonx::Value document = jsonx::Value::MakeObject({{"lockFile", jsonx::Value::String(planned.lock_file)},
                                                      {"results", jsonx::Value::MakeArray(std::move(results))},
                                                      {"summary", std::move(summary)}});
    ML_ASSIGN_OR_RETURN(std::string shown, output_.Present(document, review));
    // Any failed or refused test makes the command end with status 1, still carrying the full
    // output. One created, one refused and one failed give "2 of the planned changes were not
    // made".
    if (failed + refused > 0) {
      return types::CommandOutcome(1, fmtx::Sprintf("%d of the planned changes were not made", failed + refused),
                                   std::move(shown))
          .ToError();
    }
    return shown;
  }

  TestApplierParts parts_;
  SyncOutput output_;
  lockfile::LockFile lock_;
  std::string lock_path_;
};

}  // namespace

std::shared_ptr<TestApplier> NewTestApplier(TestApplierParts parts, SyncOutput output) {
  return std::make_shared<testApplierImpl>(std::move(parts), std::move(output));
}

}  // namespace ml::usecase::testsascode
