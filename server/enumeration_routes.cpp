// The enumeration lists: one query switch per section; no switch set means every section.
#include "enumerations.h"
#include "envelope.h"
#include "request_parsing.h"
#include "routes.h"

namespace standin {

void AddEnumerationRoutes(Router& router) {
  router.Api("GET", R"(/api/v4/tests/enumeration)", [](const httplib::Request& req, httplib::Response& res) {
    // Pointers suffice because the section table is a static that lives until the program exits.
    std::vector<const EnumSection*> chosen;
    std::vector<std::string> problems;
    for (const auto& section : EnumSections()) {
      // A switch that cannot be read is noted and the loop goes on, so a single 400 answer names
      // every bad switch.
      auto wanted = BoolParam(req, SwitchName(section.section), false);
      if (!wanted.ok()) {
        problems.push_back(wanted.error().Message());
      } else if (*wanted) {
        chosen.push_back(&section);
      }
    }
    if (!problems.empty()) return WriteError(res, 400, "validation", problems);
    // Switches given as false choose nothing either, so a query with only "dnsQueryType=false"
    // still lists all sections, while "dnsQueryType=true" lists that one alone.
    if (chosen.empty()) {
      for (const auto& section : EnumSections()) chosen.push_back(&section);
    }
    nlohmann::json sections = nlohmann::json::array();
    for (const EnumSection* section : chosen) {
      nlohmann::json members = nlohmann::json::array();
      for (const auto& member : section->members) members.push_back({{"id", member.id}, {"name", member.name}});
      sections.push_back({{"section", section->section}, {"enumeration", members}});
    }
    WriteJson(res, 200, SuccessEnvelope({{"sections", sections}, {"hasMore", false}}));
  });
}

}  // namespace standin
