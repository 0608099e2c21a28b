// Control endpoints for tests: arm faults before running the client, clear faults and state.
#include "envelope.h"
#include "request_parsing.h"
#include "routes.h"

namespace standin {
namespace {

using nlohmann::json;

// {"match": "/api/v4/tests", "fault": "status=503", "times": 1, "method": "GET", "skip": 0}
void ArmFault(ServiceState& state, const httplib::Request& req, httplib::Response& res) {
  auto body = ParseJsonBody(req);
  if (!body.ok()) return WriteError(res, 400, "validation", {body.error().Message()});
  // The object check comes first because the value() calls below throw on any other JSON type.
  if (!body->is_object() || !body->contains("fault") || !(*body)["fault"].is_string()) {
    return WriteError(res, 400, "validation", {"the body needs a \"fault\" text, e.g. \"status=503\""});
  }
  auto fault = ParseFault((*body)["fault"].get<std::string>());
  if (!fault.ok()) return WriteError(res, 400, "validation", {fault.error().Message()});
  // The defaults are json values, so a member of the wrong type reaches the checks below and gets
  // a 400 instead of throwing during conversion. The default "/" is a prefix of any path that
  // starts with a slash, and the empty method fits every method.
  const json match = body->value("match", json("/"));
  const json method = body->value("method", json(""));
  const json times = body->value("times", json(1));
  const json skip = body->value("skip", json(0));
  // The type is tested before get<int>() is called. Zero is refused because FaultBoard::Take only
  // counts down positive values, so an entry armed with 0 would never be removed.
  if (!match.is_string() || !method.is_string() || !times.is_number_integer() || times.get<int>() == 0) {
    return WriteError(res, 400, "validation",
                      {"\"match\" and \"method\" must be texts and \"times\" a non-zero integer (negative: always)"});
  }
  if (!skip.is_number_integer() || skip.get<int>() < 0) {
    return WriteError(res, 400, "validation", {"\"skip\" must be a non-negative integer"});
  }
  state.faults.Arm(match.get<std::string>(), method.get<std::string>(), *fault, times.get<int>(), skip.get<int>());
  WriteJson(res, 200, SuccessEnvelope({{"faults", state.faults.Describe()}}));
}

}  // namespace

void AddControlRoutes(Router& router, ServiceState& state) {
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  // The handlers hold a reference to the state, so it must outlive the router.
  router.Control("POST", R"(/__control/fault)", [&state](Req req, Res res) { ArmFault(state, req, res); });
  router.Control("GET", R"(/__control/fault)", [&state](Req, Res res) {
    WriteJson(res, 200, SuccessEnvelope({{"faults", state.faults.Describe()}}));
  });
  router.Control("DELETE", R"(/__control/fault)", [&state](Req, Res res) {
    state.faults.Clear();
    WriteJson(res, 200, SuccessEnvelope({{"faults", json::array()}}));
  });
  // Unlike DELETE on the fault path, which leaves stored data alone, this empties the store as
  // well.
  router.Control("POST", R"(/__control/reset)", [&state](Req, Res res) {
    state.faults.Clear();
    state.store.Clear();
    WriteJson(res, 200, SuccessEnvelope(json::object()));
  });
  router.Control("GET", R"(/__control/health)", [](Req, Res res) {
    WriteJson(res, 200, SuccessEnvelope({{"status", "ok"}}));
  });
}

}  // namespace standin
