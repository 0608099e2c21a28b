/*
 * Looks up the request setter for a section in a map built once from the same macro table that
 * defines the section names.
 */
#include "internal/api/test/enumeration_switch.h"

#include <map>
#include <string>

namespace ml::api::test {

EnumerationSwitch EnumerationSwitchOf(std::string_view section) {
  using Request = apiclient::ApiV4TestsEnumerationGetRequest;
  // std::less<> lets find take the string_view without building a std::string.
  static const std::map<std::string, EnumerationSwitch, std::less<>> switches = {
#define ML_SWITCH_ENTRY(query, name, group) {#name, &Request::name},
      ML_ENUMERATION_SWITCHES(ML_SWITCH_ENTRY)
#undef ML_SWITCH_ENTRY
  };
  auto found = switches.find(section);
  return found == switches.end() ? nullptr : found->second;
}

}  // namespace ml::api::test
