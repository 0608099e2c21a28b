/*
 * Checks test definitions and fills in display names for scheduled and instant tests. Each check
 * runs the model check first and stops if that finds problems; the later rules then gather their
 * findings in one list, so a caller sees them together. An empty list means the definition is
 * accepted. Both kinds of test share the rules that tie test type, monitor and script type
 * together, and differ in the keys they read. The fill functions are separate, change the
 * definition in place and report nothing.
 */
#include "scheduled_rules.h"

#include <regex>

#include "enumerations.h"
#include "nodes.h"
#include "schema_check.h"

namespace standin {
namespace {

using nlohmann::json;

constexpr int kApiTest = 9;
constexpr int kPlaywrightTest = 25;

struct TypeRule {
  int testType;
  int monitor;
  int script;
};
// Test type 9 needs monitor 25 and script type 2; test type 25 needs monitor 18 and script type 3.
// The two uses of 25 belong to different numberings.
constexpr TypeRule kTypeRules[] = {{kApiTest, 25, 2}, {kPlaywrightTest, 18, 3}};

std::string MemberName(const char* section, int id) {
  auto member = FindMember(section, id);
  // An ID without a known member appears as its number, so a message can still be built.
  return member ? member->name : std::to_string(id);
}

// A required identity object must name a known member by `id`.
std::optional<int> RequireMember(const json& parent, const char* key, const char* section, const std::string& label,
                                 std::vector<std::string>& problems) {
  // A missing ID and an unknown one get different messages, but both return nothing, which lets
  // the caller skip rules that depend on the value.
  auto id = IdentityId(parent, key);
  if (!id) {
    problems.push_back(label + ".id is required");
    return std::nullopt;
  }
  if (!FindMember(section, *id)) {
    problems.push_back(label + ".id " + std::to_string(*id) + " is not a known " + section + " value");
    return std::nullopt;
  }
  return id;
}

const json* Child(const json& parent, const char* key) {
  if (!parent.is_object()) return nullptr;
  auto it = parent.find(key);
  // An explicit null counts as absent. The pointer refers into the parent and is valid only while
  // the parent lives and is not changed.
  return it == parent.end() || it->is_null() ? nullptr : &*it;
}

std::string TextOf(const json* value) {
  // Absent, null and non-string values all become empty text, so callers need a single emptiness
  // test.
  return value != nullptr && value->is_string() ? value->get<std::string>() : "";
}

// Test type, monitor and script type must fit together, and scripted tests need a script.
void CheckScripted(int test_type, std::optional<int> monitor, std::optional<int> script,
                   const std::string& script_label, const std::string& request_data, const std::string& data_label,
                   std::vector<std::string>& problems) {
  for (const auto& rule : kTypeRules) {
    // A test type without an entry in the table passes with no further demands.
    if (rule.testType != test_type) continue;
    const std::string type_name = MemberName("DisplayTestType", test_type);
    // A missing monitor is passed over because RequireMember has already reported it. The script
    // type has had no such check, so its absence is reported below.
    if (monitor && *monitor != rule.monitor) {
      problems.push_back("monitor " + MemberName("DisplayMonitorType", *monitor) + " cannot run " + type_name +
                         " tests; use " + MemberName("DisplayMonitorType", rule.monitor));
    }
    if (!script) {
      problems.push_back(script_label + ".id is required for " + type_name + " tests");
    } else if (*script != rule.script) {
      problems.push_back("transaction script type " + MemberName("ApiTransactionScriptType", *script) +
                         " cannot be used for " + type_name + " tests; use " +
                         MemberName("ApiTransactionScriptType", rule.script));
    }
    if (request_data.empty()) problems.push_back(data_label + " is required for " + type_name + " tests");
  }
}

bool IsTimestamp(const std::string& text) {
  // The zone is mandatory and the fraction optional. The expression is static so that it is
  // compiled only once.
  static const std::regex kTimestamp(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)");
  return std::regex_match(text, kTimestamp);
}

void FillName(json& parent, const char* key, const char* section) {
  if (!parent.is_object()) return;
  auto it = parent.find(key);
  if (it == parent.end() || !it->is_object()) return;
  auto id = IdentityId(parent, key);
  if (!id) return;
  auto name = it->find("name");
  // A name that is already present is kept; only a missing or null one is filled in, and only when
  // the ID is a known member.
  if (name != it->end() && !name->is_null()) return;
  if (auto member = FindMember(section, *id)) (*it)["name"] = member->name;
}

void FillRequestSettingsNames(json& definition) {
  // Each level is tested before it is indexed, because operator[] would otherwise add null entries
  // to the definition.
  if (!definition.contains("requestSettings") || !definition["requestSettings"].is_object()) return;
  json& settings = definition["requestSettings"];
  if (settings.contains("httpHeaderRequests") && settings["httpHeaderRequests"].is_array()) {
    for (auto& header : settings["httpHeaderRequests"]) FillName(header, "requestHeaderType", "WebRequestHeaderType");
  }
  if (settings.contains("authentication")) {
    FillName(settings["authentication"], "authenticationMethodType", "AuthenticationMethodType");
  }
  FillName(settings, "requestSettingType", "SettingsType");
}

}  // namespace

std::optional<int> IdentityId(const json& parent, const char* key) {
  // Reads the shape {"key": {"id": 9}}. A bare number, a null or a non-integer id gives no value,
  // the same as a missing key.
  const json* object = Child(parent, key);
  if (object == nullptr || !object->is_object()) return std::nullopt;
  const json* id = Child(*object, "id");
  if (id == nullptr || !id->is_number_integer()) return std::nullopt;
  return id->get<int>();
}

std::vector<std::string> CheckTestDefinition(const json& definition) {
  std::vector<std::string> problems = CheckModel(definition, kTestModel);
  // Stops here because the rules below rely on the types being right: the get<int64_t> on
  // divisionId, for instance, throws if the value is a string.
  if (!problems.empty()) return problems;

  if (TextOf(Child(definition, "name")).empty()) problems.push_back("name must not be empty");
  for (const char* key : {"divisionId", "productId"}) {
    const json* value = Child(definition, key);
    if (value == nullptr || value->get<int64_t>() <= 0)
      problems.push_back(std::string(key) + " must be a positive integer");
  }
  const std::string start = TextOf(Child(definition, "startTime"));
  if (start.empty()) {
    problems.push_back("startTime is required");
  } else if (!IsTimestamp(start)) {
    problems.push_back("startTime '" + start + "' is not an RFC 3339 time");
  }
  const std::string end = TextOf(Child(definition, "endTime"));
  if (!end.empty() && !IsTimestamp(end)) problems.push_back("endTime '" + end + "' is not an RFC 3339 time");
  // The first 19 characters run from the year to the seconds in fixed width, so comparing text
  // compares the written date and time. Fraction and zone take no part, and equal values are
  // refused.
  if (!end.empty() && IsTimestamp(start) && IsTimestamp(end) && end.substr(0, 19) <= start.substr(0, 19)) {
    problems.push_back("endTime must be after startTime");
  }

  auto test_type = RequireMember(definition, "testType", "DisplayTestType", "testType", problems);
  auto monitor = RequireMember(definition, "monitor", "DisplayMonitorType", "monitor", problems);
  if (auto status = IdentityId(definition, "status"); !status || !FindMember("DomainStatus", *status)) {
    problems.push_back("status.id must be 0 (Active) or 1 (Inactive)");
  }
  if (test_type) {
    // The empty object stands in for absent request data, so a type 9 test without it gets the
    // normal messages that the script type and requestData are required.
    const json empty = json::object();
    const json* request_data = Child(definition, "testRequestData");
    const json& data = request_data != nullptr ? *request_data : empty;
    CheckScripted(*test_type, monitor, IdentityId(data, "transactionScriptType"),
                  "testRequestData.transactionScriptType", TextOf(Child(data, "requestData")),
                  "testRequestData.requestData", problems);
  }
  return problems;
}

std::vector<std::string> CheckNodes(const json& nodes) {
  std::vector<std::string> problems;
  if (!nodes.is_array() || nodes.empty()) {
    problems.push_back("nodesIds must name at least one node");
    return problems;
  }
  for (const auto& node : nodes) {
    const json* id = Child(node, "id");
    // The ID type is tested before the node lookup, and each bad entry adds its own message, so
    // one call reports them all.
    if (id == nullptr || !id->is_number_integer()) {
      problems.push_back("every node in nodesIds needs an id");
    } else if (!FindNode(id->get<int64_t>())) {
      problems.push_back("node " + std::to_string(id->get<int64_t>()) + " does not exist");
    }
  }
  return problems;
}

std::vector<std::string> CheckInstantTest(const json& definition) {
  std::vector<std::string> problems = CheckModel(definition, kInstantTestModel);
  if (!problems.empty()) return problems;

  const json* nodes = Child(definition, "nodesIds");
  // Absent nodesIds are passed as a null value, which is not an array and so yields the "at least
  // one node" message.
  for (auto& problem : CheckNodes(nodes != nullptr ? *nodes : json())) problems.push_back(problem);
  auto test_type = RequireMember(definition, "instantTestType", "DisplayTestType", "instantTestType", problems);
  auto monitor = RequireMember(definition, "monitorType", "DisplayMonitorType", "monitorType", problems);
  // Only the reported problems matter here; no later rule uses the version type.
  RequireMember(definition, "monitorVersionType", "ApplicationVersionType", "monitorVersionType", problems);
  if (test_type) {
    CheckScripted(*test_type, monitor, IdentityId(definition, "transactionScriptTypeId"), "transactionScriptTypeId",
                  TextOf(Child(definition, "requestPostData")), "requestPostData", problems);
  }
  return problems;
}

void FillTestNames(json& definition) {
  FillName(definition, "testType", "DisplayTestType");
  FillName(definition, "monitor", "DisplayMonitorType");
  FillName(definition, "status", "DomainStatus");
  FillName(definition, "transactionScriptType", "ApiTransactionScriptType");
  // The request data may hold its own copies of these identity objects, which are named separately
  // from the top-level ones.
  if (definition.contains("testRequestData") && definition["testRequestData"].is_object()) {
    json& data = definition["testRequestData"];
    FillName(data, "transactionScriptType", "ApiTransactionScriptType");
    FillName(data, "testType", "DisplayTestType");
    FillName(data, "monitor", "DisplayMonitorType");
  }
  FillRequestSettingsNames(definition);
}

void FillInstantTestNames(json& definition) {
  FillName(definition, "instantTestType", "DisplayTestType");
  FillName(definition, "monitorType", "DisplayMonitorType");
  // Despite its ending, this key holds an identity object with an id inside, not a bare number, as
  // in CheckInstantTest.
  FillName(definition, "transactionScriptTypeId", "ApiTransactionScriptType");
  FillName(definition, "monitorVersionType", "ApplicationVersionType");
  FillName(definition, "status", "DomainStatus");
  FillRequestSettingsNames(definition);
}

}  // namespace standin
