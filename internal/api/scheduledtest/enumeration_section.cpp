/*
 * Keeps the names of the enumeration sections and maps each to the request method that switches it
 * on. Group lists and switch map are both expanded from ML_ENUMERATION_SWITCHES, and the set of
 * valid names is the union of the three groups. The tables are function-local statics, built on
 * first use and only read afterwards. EnumerationSection::Set ignores case but stores the listed
 * spelling, which the exact lookups elsewhere depend on.
 */
#include "internal/api/scheduledtest/enumeration_section.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "apiclient/api_scheduledtest.h"
#include "internal/fmtx/sprintf.h"

namespace ml::api::scheduledtest {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char may hold.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Being a std::set, it drops duplicates and gives the names in sorted order, which
// AllEnumerationSections and the error text of Set inherit.
const std::set<std::string>& ValidSections() {
  static const std::set<std::string> valid = [] {
    std::set<std::string> all;
    for (const auto* group :
         {&BasicEnumerationSections(), &AlertEnumerationSections(), &AdvancedEnumerationSections()}) {
      all.insert(group->begin(), group->end());
    }
    return all;
  }();
  return valid;
}

}  // namespace

namespace {

// Expands to one `if` per macro entry and keeps the macro's order. The group is compared as exact
// text, so a spelling that no entry uses gives an empty list.
std::vector<std::string> Group(std::string_view group) {
  std::vector<std::string> names;
#define ML_SECTION_OF_GROUP(query, name, of_group) \
  if (group == #of_group) names.emplace_back(#name);
  ML_ENUMERATION_SWITCHES(ML_SECTION_OF_GROUP)
#undef ML_SECTION_OF_GROUP
  return names;
}

}  // namespace

const std::vector<std::string>& BasicEnumerationSections() {
  static const std::vector<std::string> basic = Group("Basic");
  return basic;
}

const std::vector<std::string>& AlertEnumerationSections() {
  static const std::vector<std::string> alert = Group("Alert");
  return alert;
}

const std::vector<std::string>& AdvancedEnumerationSections() {
  static const std::vector<std::string> advanced = Group("Advanced");
  return advanced;
}

std::vector<EnumerationSection> AllEnumerationSections() {
  std::vector<EnumerationSection> all;
  for (const auto& name : ValidSections()) all.emplace_back(name);
  return all;
}

bool IsValidEnumerationSection(std::string_view name) { return ValidSections().count(std::string(name)) > 0; }

// Lowers the first letter only: "FooBar" becomes "fooBar". An empty name stays empty.
std::string EnumerationSectionSwitch(std::string_view name) {
  std::string out(name);
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

EnumerationSwitch EnumerationSwitchOf(std::string_view section) {
  using Request = apiclient::ApiV4TestsEnumerationGetRequest;
  // std::less<> lets find take the string_view without building a string. The match is exact in
  // case, and an unknown name yields nullptr, which callers must test before use.
  static const std::map<std::string, EnumerationSwitch, std::less<>> switches = {
#define ML_SWITCH_ENTRY(query, name, group) {#name, &Request::name},
      ML_ENUMERATION_SWITCHES(ML_SWITCH_ENTRY)
#undef ML_SWITCH_ENTRY
  };
  auto found = switches.find(section);
  return found == switches.end() ? nullptr : found->second;
}

Status EnumerationSection::Set(std::string_view text) {
  const std::string wanted = Lower(text);
  for (const auto& name : ValidSections()) {
    if (Lower(name) == wanted) {
      value_ = name;
      return Status::Ok();
    }
  }
  // Drops any section set earlier, so after a failed Set the object reports itself as not valid.
  value_.clear();
  std::vector<std::string> names(ValidSections().begin(), ValidSections().end());
  return Error::New(
      fmtx::Sprintf("\"%s\" is not a valid EnumerationSection. Try one of: %v", std::string(text), names));
}

bool EnumerationSection::IsValid() const { return IsValidEnumerationSection(value_); }

}  // namespace ml::api::scheduledtest
