// Instant tests: run a full definition or a stored test on chosen nodes, then fetch a node's record once it is ready.
#include <algorithm>
#include <chrono>

#include "envelope.h"
#include "request_parsing.h"
#include "result_records.h"
#include "routes.h"
#include "scheduled_rules.h"
#include "schema_check.h"

namespace standin {
namespace {

using nlohmann::json;

// Needs a list that has already been checked: the elements are const, so operator[] on a missing
// `id` is undefined, and get throws on a value that is not a number. Order and duplicates are
// kept.
std::vector<int64_t> NodeIds(const json& nodes) {
  std::vector<int64_t> ids;
  for (const auto& node : nodes) ids.push_back(node["id"].get<int64_t>());
  return ids;
}

// Keeps the order of `ids` but silently drops any that FindNode does not know, so the result can
// be shorter than the input.
json NodeList(const std::vector<int64_t>& ids) {
  json nodes = json::array();
  for (int64_t id : ids) {
    if (auto node = FindNode(id)) nodes.push_back(NodeJson(*node));
  }
  return nodes;
}

// The server's settings, overridden for this run by the fault on the request that starts it.
RunProgress ProgressFor(const ServiceState& state, const Fault& fault) {
  // A copy, so the overrides below reach this run only and the server's own settings stay as they
  // are.
  RunProgress progress = state.progress;
  // Tests for presence, not for a nonzero value: a fault that sets 0 still overrides a server
  // delay of 2000.
  if (fault.progressMs) progress.resultDelayMs = *fault.progressMs;
  // The two lists are merged, and the fault wins for a node in both. With 101 failing as "A" on
  // the server and a fault giving 101 "B" and 102 "C", the run holds 101 "B" and 102 "C".
  for (const auto& [id, message] : fault.failingNodes) progress.failingNodes.insert_or_assign(id, message);
  return progress;
}

// Starts the run and answers with its ID and the nodes that will run it.
void Start(ServiceState& state, json instant_test, const std::vector<int64_t>& nodes, const Fault& fault,
           httplib::Response& res) {
  InstantRun run;
  run.nodeIds = nodes;
  run.started = std::chrono::system_clock::now();
  // Elapsed time is measured from this clock, because the system clock can be set forwards or
  // backwards during a run.
  run.startedSteady = std::chrono::steady_clock::now();
  run.progress = ProgressFor(state, fault);
  // Must come before the copy into the run, since GetResults later reports that stored copy. It
  // replaces the node list of a full definition and adds the one RunScheduled leaves out.
  instant_test["nodesIds"] = NodeList(nodes);
  run.instantTest = instant_test;
  const int64_t id = state.store.AddRun(run);
  json queued = json::array();
  // Builds a fresh list, so the status goes into this answer only and not into the stored instant
  // test. The text is "Queued" whatever the delay, even 0.
  for (json node : NodeList(nodes)) {
    node["instantTestStatus"] = "Queued";
    queued.push_back(node);
  }
  WriteJson(res, 200, SuccessEnvelope({{"id", id}, {"instantTestNodes", queued}, {"hasMore", false}}));
}

// Each check answers 400 and returns before Start is reached, so a refused request stores no run.
void RunDefinition(ServiceState& state, const httplib::Request& req, httplib::Response& res, const Fault& fault) {
  if (auto on_demand = BoolParam(req, "onDemand", false); !on_demand.ok()) {
    return WriteError(res, 400, "validation", {on_demand.error().Message()});
  }
  auto body = ParseJsonBody(req);
  if (!body.ok()) return WriteError(res, 400, "validation", {body.error().Message()});
  json definition = std::move(body).value();
  if (auto problems = CheckInstantTest(definition); !problems.empty()) {
    return WriteError(res, 400, "validation", problems);
  }
  FillInstantTestNames(definition);
  // Read out before the call: Start takes the definition by value, and with both in one argument
  // list the move could happen before the IDs are read.
  const std::vector<int64_t> nodes = NodeIds(definition["nodesIds"]);
  Start(state, std::move(definition), nodes, fault, res);
}

// The stored test is looked up last, so a bad body or node list gives 400 even when the test does
// not exist.
void RunScheduled(ServiceState& state, const httplib::Request& req, httplib::Response& res, const Fault& fault) {
  auto test_id = ParseId(req.matches[1], "test ID");
  if (!test_id.ok()) return WriteError(res, 400, "validation", {test_id.error().Message()});
  if (auto on_demand = BoolParam(req, "onDemand", false); !on_demand.ok()) {
    return WriteError(res, 400, "validation", {on_demand.error().Message()});
  }
  auto body = ParseJsonBody(req);
  if (!body.ok()) return WriteError(res, 400, "validation", {body.error().Message()});
  if (auto problems = CheckModel(*body, kInstantPostModel); !problems.empty()) {
    return WriteError(res, 400, "validation", problems);
  }
  // A missing key becomes null here, which CheckNodes reports as a problem. value() throws on
  // anything but an object, so the model check goes first.
  if (auto problems = CheckNodes(body->value("nodesIds", json())); !problems.empty()) {
    return WriteError(res, 400, "validation", problems);
  }
  // Get returns a copy, so replacing or deleting the stored test later does not change this run.
  auto test = state.store.Get(*test_id);
  if (!test) return WriteError(res, 404, "not_found", {"Test " + std::to_string(*test_id) + " was not found."});

  // The run takes what it needs from the stored test.
  json instant = {{"instantTestType", (*test)["testType"]},
                  {"monitorType", (*test)["monitor"]},
                  {"monitorVersionType", {{"id", 1}, {"name", "Stable"}}},
                  {"status", (*test)["status"]},
                  {"newMonitor", true}};
  // Optional keys are tested first because operator[] on a mutable object would insert a null for
  // an absent one.
  if (test->contains("url")) instant["url"] = (*test)["url"];
  if (test->contains("requestSettings")) instant["requestSettings"] = (*test)["requestSettings"];
  if (test->contains("customFields")) instant["customFields"] = (*test)["customFields"];
  if (test->contains("testRequestData") && (*test)["testRequestData"].is_object()) {
    const json& data = (*test)["testRequestData"];
    // These two values change their key names on the way from the stored test to the instant test.
    if (data.contains("transactionScriptType")) instant["transactionScriptTypeId"] = data["transactionScriptType"];
    if (data.contains("requestData")) instant["requestPostData"] = data["requestData"];
  }
  FillInstantTestNames(instant);
  Start(state, std::move(instant), NodeIds((*body)["nodesIds"]), fault, res);
}

// Nothing runs in the background: each call works out the node's stage from the time since the run
// started, so polling changes no state.
void GetResults(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto run_id = ParseId(req.matches[1], "instant test ID");
  if (!run_id.ok()) return WriteError(res, 400, "validation", {run_id.error().Message()});
  if (!req.has_param("nodeId")) return WriteError(res, 400, "validation", {"The nodeId query parameter is required."});
  auto node_id = ParseId(req.get_param_value("nodeId"), "node ID");
  if (!node_id.ok()) return WriteError(res, 400, "validation", {node_id.error().Message()});
  std::optional<int> step_id;
  // Step 0 means no particular step, as in the client's own default.
  if (req.has_param("stepId") && req.get_param_value("stepId") != "0") {
    auto step = ParseId(req.get_param_value("stepId"), "step ID");
    if (!step.ok()) return WriteError(res, 400, "validation", {step.error().Message()});
    step_id = static_cast<int>(*step);
  }
  auto run = state.store.GetRun(*run_id);
  if (!run) return WriteError(res, 404, "not_found", {"Instant test " + std::to_string(*run_id) + " was not found."});
  auto node = FindNode(*node_id);
  // A node that exists but was not chosen for this run gets the same 404 as an unknown one. Past
  // this point `node` is set and may be dereferenced.
  if (!node || std::find(run->nodeIds.begin(), run->nodeIds.end(), *node_id) == run->nodeIds.end()) {
    return WriteError(
        res, 404, "not_found",
        {"Node " + std::to_string(*node_id) + " did not run instant test " + std::to_string(*run_id) + "."});
  }
  // Built before the stage is known, so a step the run does not have gives 404 at once and not
  // only when the record is ready.
  auto record = ResultRecord(*run, *node, step_id);
  if (!record.ok()) return WriteError(res, 404, "not_found", {record.error().Message()});
  // With a delay of 3000 ms, a call after 1000 ms finds the node queued, after 2000 ms running and
  // after 4000 ms completed.
  const NodeStage stage = StageAt(run->progress, std::chrono::steady_clock::now() - run->startedSteady);
  json data = {{"instantTestStatus", StageStatus(stage)}, {"instantTest", run->instantTest}, {"hasMore", false}};
  // Like the service, no record until the node has measured.
  if (stage == NodeStage::kCompleted) data["instantTestRecord"] = std::move(record).value();
  WriteJson(res, 200, SuccessEnvelope(std::move(data)));
}

}  // namespace

void AddInstantTestRoutes(Router& router, ServiceState& state) {
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  using FaultRef = const Fault&;
  // The handlers keep a reference to `state`, which must outlive the routes. Both POST handlers
  // take the fault because it shapes the run they start; the GET handler reads the progress
  // already stored with the run.
  router.Api("POST", R"(/api/v4/instanttests)",
             [&state](Req req, Res res, FaultRef fault) { RunDefinition(state, req, res, fault); });
  router.Api("POST", R"(/api/v4/instanttests/([^/]+))",
             [&state](Req req, Res res, FaultRef fault) { RunScheduled(state, req, res, fault); });
  router.Api("GET", R"(/api/v4/instanttests/([^/]+))", [&state](Req req, Res res) { GetResults(state, req, res); });
}

}  // namespace standin
