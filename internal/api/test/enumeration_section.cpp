/*
 * Holds the fixed names of the enumeration sections in three groups and checks text against them.
 * The three group lists are merged once into a sorted set, and the listing, the validity check and
 * Set read that set, so a name added to a group reaches them without further change. Set ignores
 * letter case, while IsValid compares the exact spelling.
 */
#include "internal/api/test/enumeration_section.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "internal/fmtx/sprintf.h"

namespace ml::api::test {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Built on the first call and kept for the life of the program. The set orders names by their
// bytes, so AllEnumerationSections returns them alphabetically, not group by group.
const std::set<std::string>& ValidSections() {
  static const std::set<std::string> valid = [] {
    std::set<std::string> all;
    for (const auto* group : {&BasicEnumerationSections(), &AlertEnumerationSections(), &AdvancedEnumerationSections()}) {
      all.insert(group->begin(), group->end());
    }
    return all;
  }();
  return valid;
}

}  // namespace

const std::vector<std::string>& BasicEnumerationSections() {
  static const std::vector<std::string> basic = {
      "TestAction",         "DnsQueryType",         "DomainStatus",         "SettingsType",
      "RecipientType",      "UserAgentType",        "WinHttpMethod",        "AnalyticsMetric",
      "DisplayTestType",    "DisplayMonitorType",   "PasswordStatusType",   "WebRequestHeaderType",
      "ApiTransactionScriptType", "AuthenticationMethodType", "WebRequestPostDataFormat"};
  return basic;
}

const std::vector<std::string>& AlertEnumerationSections() {
  static const std::vector<std::string> alert = {
      "InsightType",          "DnsTraceType",           "OperatorType",
      "ReportAlertType",      "AlertTriggerType",       "NotificationType",
      "InsightSourceType",    "NodeThresholdType",      "ReminderFrequency",
      "BreakdownDimension",   "ReportAlertSubtype",     "AlertInstructionType",
      "AlertGroupItemFilterType", "TestReportMetricDataType", "AlertTimeThresholdInterval",
      "AlertHistoricalTimeThreshold"};
  return alert;
}

const std::vector<std::string>& AdvancedEnumerationSections() {
  static const std::vector<std::string> advanced = {
      "EcnValue",         "TestFlag",          "DscpValue",           "ObjectType",
      "NetworkType",      "DomainSchedule",    "NodeDistribution",    "InsightContentType",
      "BandwidthThrottling", "DisplayTestFrequency", "SyntheticNetworkType", "ApplicationVersionType",
      "SelfZoneMatchingOptions"};
  return advanced;
}

std::vector<EnumerationSection> AllEnumerationSections() {
  std::vector<EnumerationSection> all;
  for (const auto& name : ValidSections()) all.emplace_back(name);
  return all;
}

bool IsValidEnumerationSection(std::string_view name) { return ValidSections().count(std::string(name)) > 0; }

std::string EnumerationSectionSwitch(std::string_view name) {
  std::string out(name);
  // "DnsQueryType" becomes "dnsQueryType". The name is not checked for validity, and an empty one
  // comes back empty.
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

Status EnumerationSection::Set(std::string_view text) {
  const std::string wanted = Lower(text);
  for (const auto& name : ValidSections()) {
    // Both sides are lowered, so "dnsquerytype" matches and "DnsQueryType" is what gets stored.
    if (Lower(name) == wanted) {
      value_ = name;
      return Status::Ok();
    }
  }
  // A failed Set also drops a value stored earlier, so the old section cannot be mistaken for the
  // rejected input.
  value_.clear();
  std::vector<std::string> names(ValidSections().begin(), ValidSections().end());
  return Error::New(fmtx::Sprintf("\"%s\" is not a valid EnumerationSection. Try one of: %v", std::string(text), names));
}

bool EnumerationSection::IsValid() const { return IsValidEnumerationSection(value_); }

}  // namespace ml::api::test
