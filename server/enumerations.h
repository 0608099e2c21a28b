// The service's enumeration sections and their members.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct EnumMember {
  int id;
  const char* name;
};

struct EnumSection {
  const char* section;  // "DnsQueryType"; its query switch is the same word starting in lower case
  std::vector<EnumMember> members;
};

// All 44 sections, in the order of their query switches.
const std::vector<EnumSection>& EnumSections();

// The query switch of a section ("dnsQueryType").
std::string SwitchName(std::string_view section);

// The section's member with this ID, if any.
std::optional<EnumMember> FindMember(std::string_view section, int id);

}  // namespace standin
