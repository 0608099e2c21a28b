/*
 * Counts the actions of a plan and converts the plan to JSON and back. The writer leaves out empty
 * texts, zero IDs and unset optionals, and the reader restores those as defaults, so the two must
 * be changed together. Action names link both directions: ActionName supplies the text when
 * writing and the candidates to compare with when reading. The summary is computed from the tests
 * on writing and is not read back.
 */
#include "internal/plan/plan.h"

#include <cmath>

#include "internal/fmtx/sprintf.h"

namespace ml::plan {
namespace {

using jsonx::Value;

// The reader recognises only the actions listed here. A new Action must be added to this list as
// well as to ActionName, or a plan that holds it can be written but is refused as unknown when
// read.
constexpr Action kActions[] = {Action::kCreate,   Action::kUpdate, Action::kUnchanged,
                               Action::kOrphaned, Action::kDelete, Action::kGone};

Value Text(const std::string& text) { return Value::String(text); }

// A missing key and a value that is not text both give nullopt, so callers cannot tell them apart.
std::optional<std::string> TextAt(const Value& object, const char* key) {
  const Value* found = object.Find(key);
  if (found == nullptr || !found->IsString()) return std::nullopt;
  return found->AsString();
}

Error Malformed(const std::string& why) { return Error::New("the plan is not valid: " + why); }

}  // namespace

// These names are stored in the JSON form of a plan: renaming one makes plans saved under the old
// name unreadable.
const char* ActionName(Action action) {
  switch (action) {
    case Action::kCreate:
      return "create";
    case Action::kUpdate:
      return "update";
    case Action::kUnchanged:
      return "unchanged";
    case Action::kOrphaned:
      return "orphaned";
    case Action::kDelete:
      return "delete";
    case Action::kGone:
      return "gone";
  }
  return "unknown";
}

Totals Plan::Count() const {
  Totals totals;
  for (const PlannedTest& test : tests) {
    switch (test.action) {
      case Action::kCreate:
        ++totals.create;
        break;
      case Action::kUpdate:
        ++totals.update;
        break;
      case Action::kUnchanged:
        ++totals.unchanged;
        break;
      case Action::kOrphaned:
        ++totals.orphaned;
        break;
      case Action::kDelete:
        ++totals.remove;
        break;
      case Action::kGone:
        ++totals.gone;
        break;
    }
  }
  return totals;
}

// Creates, updates, deletes and gone tests count as changes. A plan without tests, or with only
// unchanged and orphaned ones, gives false.
bool Plan::HasChanges() const {
  for (const PlannedTest& test : tests) {
    if (test.action != Action::kUnchanged && test.action != Action::kOrphaned) return true;
  }
  return false;
}

Value PlanToJSON(const Plan& plan) {
  Value::Array tests;
  for (const PlannedTest& test : plan.tests) {
    Value entry = Value::MakeObject({{"action", Text(ActionName(test.action))}, {"key", Text(test.key)}});
    if (!test.file_name.empty()) entry.Set("file", Text(test.file_name));
    // Written as an exact integer because a double cannot hold every ID beyond 2^53:
    // 9007199254740993 would become 9007199254740992.
    if (test.test_id != 0) entry.Set("testId", Value::ExactInteger(test.test_id));
    if (!test.change_date.empty()) entry.Set("changeDate", Text(test.change_date));
    if (!test.digest.empty()) entry.Set("digest", Text(test.digest));
    // Both lists are written for an update even when they are empty; for other actions
    // differences, operations and status are left out whatever the test holds.
    if (test.action == Action::kUpdate) {
      Value::Array differences;
      for (const Difference& difference : test.differences) {
        Value item = Value::MakeObject({{"path", Text(difference.pointer)}, {"desired", difference.desired}});
        // A missing "live" means that the test lacks the field, while a live null is written as
        // null, which keeps the two cases apart.
        if (difference.live) item.Set("live", *difference.live);
        differences.push_back(std::move(item));
      }
      entry.Set("differences", Value::MakeArray(std::move(differences)));
      Value::Array operations;
      for (const auto& [pointer, value] : test.operations) {
        operations.push_back(Value::MakeObject({{"op", Text("replace")}, {"path", Text(pointer)}, {"value", value}}));
      }
      entry.Set("operations", Value::MakeArray(std::move(operations)));
      if (test.status) entry.Set("status", *test.status);
    }
    // Stands outside the update branch, since a create needs its definition when the plan is read
    // again.
    if (test.definition) entry.Set("definition", *test.definition);
    tests.push_back(std::move(entry));
  }
  const Totals totals = plan.Count();
  Value summary = Value::MakeObject({{"create", Value::Number(totals.create)},
                                     {"update", Value::Number(totals.update)},
                                     {"delete", Value::Number(totals.remove)},
                                     {"orphaned", Value::Number(totals.orphaned)},
                                     {"unchanged", Value::Number(totals.unchanged)},
                                     {"gone", Value::Number(totals.gone)}});
  return Value::MakeObject({{"folder", Text(plan.folder)},
                            {"lockFile", Text(plan.lock_file)},
                            {"summary", std::move(summary)},
                            {"tests", Value::MakeArray(std::move(tests))}});
}

// The first malformed part ends the read with an error, so a caller never gets a partly filled
// plan.
Result<Plan> PlanFromJSON(const Value& document) {
  if (!document.IsObject()) return Malformed("not an object");
  Plan plan;
  auto folder = TextAt(document, "folder");
  auto lock_file = TextAt(document, "lockFile");
  if (!folder || !lock_file) return Malformed("it names no folder or lock file");
  plan.folder = *folder;
  plan.lock_file = *lock_file;
  const Value* tests = document.Find("tests");
  if (tests == nullptr || !tests->IsArray()) return Malformed("it holds no list of tests");
  for (const Value& entry : tests->AsArray()) {
    if (!entry.IsObject()) return Malformed("a test entry is not an object");
    PlannedTest test;
    auto action = TextAt(entry, "action");
    auto key = TextAt(entry, "key");
    if (!action || !key) return Malformed("a test entry has no action or key");
    bool known = false;
    // Going through ActionName keeps the accepted words the same as the written ones; the match is
    // exact, case included.
    for (Action candidate : kActions) {
      if (*action == ActionName(candidate)) {
        test.action = candidate;
        known = true;
      }
    }
    if (!known) return Malformed(fmtx::Sprintf("unknown action %q", *action));
    test.key = *key;
    test.file_name = TextAt(entry, "file").value_or("");
    // Without a "testId" the ID stays zero, which the check further down accepts for a create
    // alone. One that is present but gives no int64 is an error.
    if (const Value* id = entry.Find("testId"); id != nullptr) {
      const std::optional<int64_t> number = id->AsInt64();
      if (!number.has_value()) return Malformed("a test ID is not a number");
      test.test_id = *number;
    }
    test.change_date = TextAt(entry, "changeDate").value_or("");
    test.digest = TextAt(entry, "digest").value_or("");
    if (const Value* operations = entry.Find("operations"); operations != nullptr && operations->IsArray()) {
      for (const Value& operation : operations->AsArray()) {
        // Both path and value are required here, as operations are what an update sends. A value
        // of null is still a value and is accepted.
        auto path = operation.IsObject() ? TextAt(operation, "path") : std::nullopt;
        const Value* value = operation.IsObject() ? operation.Find("value") : nullptr;
        if (!path || value == nullptr) return Malformed("an operation has no path or value");
        test.operations.emplace_back(*path, *value);
      }
    }
    if (const Value* differences = entry.Find("differences"); differences != nullptr && differences->IsArray()) {
      for (const Value& item : differences->AsArray()) {
        Difference difference;
        // Differences are read more leniently than operations: an item without a path gets an
        // empty pointer, and a missing "live" or "desired" leaves that member at its default.
        difference.pointer = item.IsObject() ? TextAt(item, "path").value_or("") : "";
        if (const Value* live = item.IsObject() ? item.Find("live") : nullptr) difference.live = *live;
        if (const Value* desired = item.IsObject() ? item.Find("desired") : nullptr) difference.desired = *desired;
        test.differences.push_back(std::move(difference));
      }
    }
    if (const Value* status = entry.Find("status")) test.status = *status;
    if (const Value* definition = entry.Find("definition")) test.definition = *definition;
    // The two conditions must agree. An update with ID 0 compares true with false and is refused,
    // a create with ID 12 compares false with true and is refused, and a create with ID 0 passes.
    if ((test.action != Action::kCreate) != (test.test_id > 0)) return Malformed("a test entry has a wrong test ID");
    // A create has no live test to fall back on, so its definition must be present and an object.
    if (test.action == Action::kCreate && (!test.definition || !test.definition->IsObject())) {
      return Malformed(fmtx::Sprintf("the create of %q has no definition", test.key));
    }
    // The entry joins the plan only after its checks have passed; the order of the tests in the
    // document is kept.
    plan.tests.push_back(std::move(test));
  }
  return plan;
}

}  // namespace ml::plan
