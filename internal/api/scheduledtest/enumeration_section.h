// The name of one section of the service's enumeration lists. It is an option
// value (the --sections option) and selects the query switch of the
// enumeration request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apiclient/enumeration_switches.h"
#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::apiclient {
struct ApiV4TestsEnumerationGetRequest;
}  // namespace ml::apiclient

namespace ml::api::scheduledtest {

// A plain value type: the option binder parses it through Set like the CLI enumerations.
class EnumerationSection {
 public:
  EnumerationSection() = default;
  explicit EnumerationSection(std::string value) : value_(std::move(value)) {}

  std::string String() const { return value_; }
  // Accepts any letter case and stores the section's own spelling.
  Status Set(std::string_view text);
  std::string Type() const { return "string"; }
  const std::string& Get() const { return value_; }
  bool IsValid() const;

  fmtx::NodePtr Describe() const { return fmtx::MakeText(value_); }
  bool operator==(const EnumerationSection& other) const { return value_ == other.value_; }
  bool operator<(const EnumerationSection& other) const { return value_ < other.value_; }

 private:
  std::string value_;
};

// The sections of each group the service lists them under (apiclient/enumeration_switches.h).
const std::vector<std::string>& BasicEnumerationSections();
const std::vector<std::string>& AlertEnumerationSections();
const std::vector<std::string>& AdvancedEnumerationSections();
// All 44 valid sections.
std::vector<EnumerationSection> AllEnumerationSections();
bool IsValidEnumerationSection(std::string_view name);
// The query parameter of a section: its name with the first letter in lower case.
std::string EnumerationSectionSwitch(std::string_view name);

// The setter of the enumeration request that asks for one section.
using EnumerationSwitch =
    apiclient::ApiV4TestsEnumerationGetRequest& (apiclient::ApiV4TestsEnumerationGetRequest::*)(bool);
// The switch of the named section (its exact spelling); null when there is none.
EnumerationSwitch EnumerationSwitchOf(std::string_view section);

namespace sections {
#define ML_SECTION_NAME(query, name, group) inline constexpr const char* k##name = #name;
ML_ENUMERATION_SWITCHES(ML_SECTION_NAME)
#undef ML_SECTION_NAME
}  // namespace sections

}  // namespace ml::api::scheduledtest
