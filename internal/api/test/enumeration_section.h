// The name of one section of the service's enumeration lists. It is an option
// value (the --sections option) and selects the query switch of the
// enumeration request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::api::test {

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

// The query switches are grouped as the service groups them.
const std::vector<std::string>& BasicEnumerationSections();
const std::vector<std::string>& AlertEnumerationSections();
const std::vector<std::string>& AdvancedEnumerationSections();
// All 44 valid sections.
std::vector<EnumerationSection> AllEnumerationSections();
bool IsValidEnumerationSection(std::string_view name);
// The query parameter of a section: its name with the first letter in lower case.
std::string EnumerationSectionSwitch(std::string_view name);

namespace sections {
inline constexpr const char* kDisplayTestType = "DisplayTestType";
inline constexpr const char* kSettingsType = "SettingsType";
inline constexpr const char* kDisplayMonitorType = "DisplayMonitorType";
inline constexpr const char* kDomainStatus = "DomainStatus";
inline constexpr const char* kApiTransactionScriptType = "ApiTransactionScriptType";
inline constexpr const char* kSelfZoneMatchingOptions = "SelfZoneMatchingOptions";
inline constexpr const char* kBandwidthThrottling = "BandwidthThrottling";
inline constexpr const char* kRecipientType = "RecipientType";
inline constexpr const char* kAuthenticationMethodType = "AuthenticationMethodType";
inline constexpr const char* kWebRequestHeaderType = "WebRequestHeaderType";
inline constexpr const char* kTestAction = "TestAction";
inline constexpr const char* kInsightContentType = "InsightContentType";
inline constexpr const char* kInsightSourceType = "InsightSourceType";
inline constexpr const char* kDisplayTestFrequency = "DisplayTestFrequency";
inline constexpr const char* kNetworkType = "NetworkType";
inline constexpr const char* kNodeDistribution = "NodeDistribution";
inline constexpr const char* kAlertInstructionType = "AlertInstructionType";
inline constexpr const char* kNodeThresholdType = "NodeThresholdType";
inline constexpr const char* kNotificationType = "NotificationType";
inline constexpr const char* kReminderFrequency = "ReminderFrequency";
inline constexpr const char* kDnsTraceType = "DnsTraceType";
inline constexpr const char* kAlertGroupItemFilterType = "AlertGroupItemFilterType";
inline constexpr const char* kAlertHistoricalTimeThreshold = "AlertHistoricalTimeThreshold";
inline constexpr const char* kOperatorType = "OperatorType";
inline constexpr const char* kTestReportMetricDataType = "TestReportMetricDataType";
inline constexpr const char* kAlertTimeThresholdInterval = "AlertTimeThresholdInterval";
inline constexpr const char* kAlertTriggerType = "AlertTriggerType";
}  // namespace sections

}  // namespace ml::api::test
