// The service's own rules for test definitions, beyond the shape of the model.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace standin {

constexpr const char* kTestModel = "MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel";
constexpr const char* kInstantTestModel = "MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel";
constexpr const char* kInstantPostModel = "MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest";
constexpr const char* kPatchOperationModel = "MicrosoftAspNetCoreJsonPatchOperationsOperation";

// Every problem of a scheduled test definition (shape first, then the service's rules).
std::vector<std::string> CheckTestDefinition(const nlohmann::json& definition);

// Every problem of a full instant-test definition.
std::vector<std::string> CheckInstantTest(const nlohmann::json& definition);

// Problems of a node list (`nodesIds`): missing, empty or naming unknown nodes.
std::vector<std::string> CheckNodes(const nlohmann::json& nodes);

// Gives identity objects that carry a known `id` but no `name` the service's name for it.
void FillTestNames(nlohmann::json& definition);
void FillInstantTestNames(nlohmann::json& definition);

// The `id` of an identity object at `key`, when it is there and an integer.
std::optional<int> IdentityId(const nlohmann::json& parent, const char* key);

}  // namespace standin
