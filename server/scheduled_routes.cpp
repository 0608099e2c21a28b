// Scheduled tests: get, create, update (JSON Patch), delete, and the status change.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "enumerations.h"
#include "envelope.h"
#include "json_patch.h"
#include "request_parsing.h"
#include "routes.h"
#include "scheduled_rules.h"

namespace standin {
namespace {

using nlohmann::json;

// To the millisecond, as the service keeps it: two changes within one second
// must still read as two.
std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // strftime has no field for fractions, so the milliseconds are taken separately and appended
  // with three digits: 42 becomes ".042Z".
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // gmtime_r fills the caller's struct, whereas gmtime shares one static buffer between the
  // threads that serve requests.
  gmtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  char full[48];
  std::snprintf(full, sizeof full, "%s.%03dZ", text, static_cast<int>(millis));
  return full;
}

std::string NotFound(int64_t id) { return "Test " + std::to_string(id) + " was not found."; }

std::string JoinIds(const std::vector<int64_t>& ids) {
  std::string out;
  for (int64_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

// What the service adds to a definition it keeps: the ID in the request data, the change
// date and the display names of the identity objects.
void Finish(json& definition, int64_t id) {
  definition["id"] = id;
  definition["changeDate"] = UtcNow();
  // The contains test comes first because operator[] on a mutable JSON object would insert a null
  // testRequestData.
  if (definition.contains("testRequestData") && definition["testRequestData"].is_object()) {
    definition["testRequestData"]["testId"] = id;
  }
  FillTestNames(definition);
}

json PostData(int64_t id, const json& test, bool details) {
  json data = {{"id", id}, {"hasMore", false}};
  if (details) data["test"] = test;
  return data;
}

// A partly successful lookup is still a 200: found tests go into the data and each missing ID into
// an information message. Only when no test is found does the answer become 404.
void GetTests(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto ids = ParseIdList(req.matches[1]);
  if (!ids.ok()) return WriteError(res, 400, "validation", {ids.error().Message()});
  if (auto inherited = BoolParam(req, "showInheritedProperties", false); !inherited.ok()) {
    return WriteError(res, 400, "validation", {inherited.error().Message()});
  }
  json tests = json::array();
  json messages = json::array();
  std::vector<std::string> missing;
  for (int64_t id : *ids) {
    if (auto test = state.store.Get(id)) {
      tests.push_back(*test);
    } else {
      missing.push_back(NotFound(id));
      messages.push_back({{"information", NotFound(id)}});
    }
  }
  if (tests.empty()) return WriteError(res, 404, "not_found", missing);
  WriteJson(res, 200, SuccessEnvelope({{"tests", tests}, {"hasMore", false}}, messages));
}

void DeleteTests(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto ids = ParseIdList(req.matches[1]);
  if (!ids.ok()) return WriteError(res, 400, "validation", {ids.error().Message()});
  std::vector<int64_t> deleted;
  std::vector<std::string> missing;
  json messages = json::array();
  // IDs are deleted one by one as they are met, and a missing one does not undo or stop the
  // others. For IDs 5 and 9 with only 5 stored, the answer is 200 with deleted "5" and a message
  // about 9.
  for (int64_t id : *ids) {
    if (state.store.Delete(id)) {
      deleted.push_back(id);
    } else {
      missing.push_back(NotFound(id));
      messages.push_back({{"information", NotFound(id)}});
    }
  }
  if (deleted.empty()) return WriteError(res, 404, "not_found", missing);
  WriteJson(res, 200, SuccessEnvelope({{"deleted", JoinIds(deleted)}, {"hasMore", false}}, messages));
}

void CreateTest(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto details = BoolParam(req, "objectDetails", false);
  if (!details.ok()) return WriteError(res, 400, "validation", {details.error().Message()});
  auto body = ParseJsonBody(req);
  if (!body.ok()) return WriteError(res, 400, "validation", {body.error().Message()});
  json definition = std::move(body).value();
  if (!definition.is_object()) return WriteError(res, 400, "validation", {"the body must be a test definition object"});
  // The store assigns the ID, so one sent by the client is dropped before the definition is
  // checked or kept.
  definition.erase("id");
  if (auto problems = CheckTestDefinition(definition); !problems.empty()) {
    return WriteError(res, 400, "validation", problems);
  }
  // Nothing is stored until the checks above have passed. The store has to hand out the ID before
  // Finish can write it into the definition, hence the second write with Replace.
  const int64_t id = state.store.Create(definition);
  Finish(definition, id);
  state.store.Replace(id, definition);
  WriteJson(res, 200, SuccessEnvelope(PostData(id, definition, *details)));
}

void UpdateTest(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto id = ParseId(req.matches[1], "test ID");
  if (!id.ok()) return WriteError(res, 400, "validation", {id.error().Message()});
  auto details = BoolParam(req, "objectDetails", false);
  if (!details.ok()) return WriteError(res, 400, "validation", {details.error().Message()});
  // The test is looked up before the body is parsed, so an unknown ID answers 404 even when the
  // body is invalid too.
  auto stored = state.store.Get(*id);
  if (!stored) return WriteError(res, 404, "not_found", {NotFound(*id)});
  auto body = ParseJsonBody(req);
  if (!body.ok()) return WriteError(res, 400, "validation", {body.error().Message()});

  // The patch works on a copy. A failed operation or check returns before Replace, leaving the
  // stored test as it was.
  json definition = *stored;
  PatchOutcome outcome = ApplyReplacePatch(definition, *body, kTestModel);
  if (!outcome.problems.empty()) return WriteError(res, 400, "validation", outcome.problems);
  // The patched definition is checked as a whole because operations that are fine singly can
  // clash: moving a type 9 test to monitor 18 is refused here.
  if (auto problems = CheckTestDefinition(definition); !problems.empty()) {
    return WriteError(res, 400, "validation", problems);
  }
  Finish(definition, *id);
  // Replace reports failure when the test has gone since the lookup above, which is answered like
  // an unknown ID.
  if (!state.store.Replace(*id, definition)) return WriteError(res, 404, "not_found", {NotFound(*id)});

  json messages = json::array();
  // Ignored paths do not fail the request; the other changes are kept and the answer lists each
  // ignored operation with its path.
  if (!outcome.ignored.empty()) {
    json paths = json::array();
    for (const auto& ignored : outcome.ignored) paths.push_back({{"ops", ignored.op}, {"path", ignored.path}});
    messages.push_back(
        {{"information", "Some paths of the patch do not name a property that can be changed and were ignored."},
         {"ignoredPath", paths}});
  }
  WriteJson(res, 200, SuccessEnvelope(PostData(*id, definition, *details), messages));
}

void ChangeStatus(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = ParseJsonBody(req);
  if (!body.ok()) return WriteError(res, 400, "validation", {body.error().Message()});
  if (!body->is_array() || body->empty()) {
    return WriteError(res, 400, "validation", {"the body must be a non-empty JSON array of {id, status} items"});
  }
  // Works in two passes: the first collects every problem, the second writes. One bad item
  // therefore refuses the whole request with no status changed.
  std::vector<std::string> problems;
  std::vector<std::pair<int64_t, int>> changes;
  for (const auto& item : *body) {
    if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer()) {
      problems.push_back("every item needs an integer id");
      // Without an integer ID the rest of the loop body has nothing to look up or name in its
      // messages.
      continue;
    }
    const int64_t id = item["id"].get<int64_t>();
    auto status = IdentityId(item, "status");
    if (!status || !FindMember("DomainStatus", *status)) {
      problems.push_back("test " + std::to_string(id) + ": status.id must be 0 (Active) or 1 (Inactive)");
    } else if (!state.store.Get(id)) {
      problems.push_back(NotFound(id));
    } else {
      changes.emplace_back(id, *status);
    }
  }
  if (!problems.empty()) return WriteError(res, 400, "validation", problems);

  json tests = json::array();
  for (const auto& [id, status] : changes) {
    // FindMember can be dereferenced without a test because the first pass kept only known status
    // values.
    const json value = {{"id", status}, {"name", FindMember("DomainStatus", status)->name}};
    // The test is read again for each change, since it may have been deleted after the first pass.
    // If an ID is listed twice, the changes apply in order and the last one wins.
    if (auto test = state.store.Get(id)) {
      (*test)["status"] = value;
      (*test)["changeDate"] = UtcNow();
      state.store.Replace(id, *test);
    }
    tests.push_back({{"id", id}, {"status", value}});
  }
  WriteJson(res, 200, SuccessEnvelope({{"tests", tests}}));
}

}  // namespace

void AddTestRoutes(Router& router, ServiceState& state) {
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  // Has to be registered before the PATCH route with an ID below, whose pattern also matches
  // "status" and would treat it as a test ID.
  router.Api("PATCH", R"(/api/v4/tests/status)", [&state](Req req, Res res) { ChangeStatus(state, req, res); });
  // The group accepts any single path segment, so a GET route for a fixed name under
  // /api/v4/tests/ must be registered before this one. ParseIdList decides whether the segment is
  // a valid list of IDs.
  router.Api("GET", R"(/api/v4/tests/([^/]+))", [&state](Req req, Res res) { GetTests(state, req, res); });
  router.Api("DELETE", R"(/api/v4/tests/([^/]+))", [&state](Req req, Res res) { DeleteTests(state, req, res); });
  router.Api("POST", R"(/api/v4/tests)", [&state](Req req, Res res) { CreateTest(state, req, res); });
  router.Api("PATCH", R"(/api/v4/tests/([^/]+))", [&state](Req req, Res res) { UpdateTest(state, req, res); });
}

}  // namespace standin
