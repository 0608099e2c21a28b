/*
 * Holds the fixed table of enumeration sections and the two lookups built on it. The table is the
 * single source: the enumeration route walks it to build its answer and derives each query switch
 * from the section's name through SwitchName, while FindMember resolves a section and ID to a
 * member. Nothing changes the table after it is built, so concurrent readers need no lock. A
 * section added here therefore gets its switch and its place in the list without any change to the
 * route.
 */
#include "enumerations.h"

#include <cctype>

namespace standin {

// Returns the same table on each call, by reference, so callers may keep pointers to its sections
// and members. The order of sections and members is visible outside: the enumeration route emits
// them as they stand here.
const std::vector<EnumSection>& EnumSections() {
  // Built once, on the first call; the language makes that initialisation thread-safe. IDs are
  // explicit and not positions: DisplayTestType goes from 7 to 9 and from 18 to 25, so a member
  // must be looked up by ID and never by index. The same ID means different things in different
  // sections (1 is "Web" in DisplayTestType but "Inactive" in DomainStatus), so an ID is only
  // meaningful together with its section. In some sections the ID is itself an amount, as in
  // AlertTimeThresholdInterval, where 60 minutes is "1 Hour", or AlertHistoricalTimeThreshold,
  // where 168 hours is "1 Week".
  static const std::vector<EnumSection> kSections = {
      {"DisplayTestType",
       {{1, "Web"}, {2, "Transaction"}, {3, "Ping"}, {4, "DNS Direct"}, {5, "FTP"}, {6, "SMTP"},
        {7, "Traceroute"}, {9, "API"}, {10, "SSH"}, {11, "SSL Certificate"}, {12, "Streaming"},
        {13, "IMAP"}, {14, "DNS Experience"}, {15, "NTP"}, {16, "MQTT"}, {17, "TCP"},
        {18, "WebSocket"}, {25, "Playwright"}}},
      {"AnalyticsMetric",
       {{1, "Test Time"}, {2, "Availability"}, {3, "DNS"}, {4, "Connect"}, {5, "SSL"}, {6, "Wait"},
        {7, "Load"}, {8, "Content Load"}, {9, "Document Complete"}, {10, "Response"}}},
      {"DomainStatus", {{0, "Active"}, {1, "Inactive"}}},
      {"DisplayMonitorType",
       {{1, "Object"}, {3, "Ping ICMP"}, {12, "DNS"}, {17, "Emulated"}, {18, "Chrome"},
        {19, "Ping TCP"}, {20, "Traceroute ICMP"}, {21, "SSL"}, {22, "FTP"}, {24, "SMTP"},
        {25, "API"}, {26, "MQTT"}, {27, "NTP"}, {28, "TCP"}, {29, "WebSocket"},
        {30, "Traceroute UDP"}}},
      {"WinHttpMethod",
       {{0, "GET"}, {1, "POST"}, {2, "PUT"}, {3, "DELETE"}, {4, "HEAD"}, {5, "OPTIONS"}, {6, "PATCH"}}},
      {"WebRequestPostDataFormat",
       {{0, "Text"}, {1, "JSON"}, {2, "XML"}, {3, "Form URL Encoded"}, {4, "Binary"}}},
      {"UserAgentType",
       {{1, "Chrome Desktop"}, {2, "Firefox Desktop"}, {3, "Edge Desktop"}, {4, "Safari iPhone"},
        {5, "Chrome Android"}}},
      {"ApiTransactionScriptType", {{1, "Selenium"}, {2, "Javascript"}, {3, "Playwright"}, {4, "Puppeteer"}}},
      {"DnsQueryType",
       {{1, "A"}, {2, "NS"}, {5, "CNAME"}, {6, "SOA"}, {12, "PTR"}, {15, "MX"}, {16, "TXT"},
        {28, "AAAA"}, {33, "SRV"}, {255, "ANY"}}},
      {"TestAction",
       {{1, "Navigate"}, {2, "Click"}, {3, "Set Text"}, {4, "Select"}, {5, "Wait"},
        {6, "Verify Text"}, {7, "Execute Script"}, {8, "Screenshot"}}},
      {"SettingsType", {{0, "Inherit"}, {1, "Override"}, {2, "Inherit & Add"}, {3, "No Settings"}}},
      {"AuthenticationMethodType",
       {{0, "None"}, {1, "Basic"}, {2, "Digest"}, {3, "NTLM"}, {4, "Plain"}, {5, "Login"},
        {7, "Kerberos"}}},
      {"PasswordStatusType", {{0, "Active"}, {1, "Expired"}, {2, "Locked"}}},
      {"WebRequestHeaderType",
       {{1, "Accept"}, {2, "Accept-Encoding"}, {3, "Accept-Language"}, {4, "Cookie"}, {5, "Referer"},
        {6, "User-Agent"}, {7, "Host Override"}, {8, "DNS Override"}, {9, "Block Request"},
        {10, "Modify Response"}, {11, "Add Header"}}},
      {"RecipientType", {{0, "Contact"}, {1, "Contact Group"}, {2, "Email Address"}, {3, "Webhook"}}},
      {"AlertInstructionType", {{0, "Text"}, {1, "Link"}}},
      {"NodeThresholdType", {{0, "Number of Nodes"}, {1, "Percentage of Nodes"}, {2, "Consecutive Runs"}}},
      {"BreakdownDimension",
       {{1, "Node"}, {2, "City"}, {3, "Country"}, {4, "ASN"}, {5, "Region"}, {6, "Test"}}},
      {"ReminderFrequency",
       {{0, "Never"}, {1, "Every Run"}, {15, "Every 15 Minutes"}, {60, "Every Hour"},
        {1440, "Every Day"}}},
      {"AlertTriggerType", {{0, "Static"}, {1, "Dynamic"}, {2, "Historical"}, {3, "Trailing Average"}}},
      {"OperatorType",
       {{0, "Greater Than"}, {1, "Greater Than Or Equal"}, {2, "Less Than"}, {3, "Less Than Or Equal"},
        {4, "Equal"}, {5, "Not Equal"}, {6, "Contains"}, {7, "Does Not Contain"}}},
      {"TestReportMetricDataType",
       {{0, "Average"}, {1, "Median"}, {2, "95th Percentile"}, {3, "Standard Deviation"},
        {4, "Geometric Mean"}}},
      {"AlertGroupItemFilterType", {{0, "None"}, {1, "Node"}, {2, "Host"}, {3, "Zone"}, {4, "Tracepoint"}}},
      {"DnsTraceType", {{1, "A"}, {2, "NS"}, {5, "CNAME"}, {15, "MX"}, {16, "TXT"}, {28, "AAAA"}}},
      {"AlertHistoricalTimeThreshold", {{1, "1 Hour"}, {24, "1 Day"}, {168, "1 Week"}}},
      {"AlertTimeThresholdInterval",
       {{5, "5 Minutes"}, {10, "10 Minutes"}, {15, "15 Minutes"}, {30, "30 Minutes"}, {60, "1 Hour"}}},
      {"NotificationType", {{0, "Email"}, {1, "SMS"}, {2, "Webhook"}, {3, "Push"}}},
      {"ReportAlertType",
       {{1, "Test Time"}, {2, "Availability"}, {3, "Byte Limit"}, {4, "Response Time"}, {5, "Ping"},
        {6, "Custom Metric"}}},
      {"ReportAlertSubtype",
       {{1, "Full Test"}, {2, "Document Complete"}, {3, "Webpage Response"}, {4, "Connect"}, {5, "DNS"}}},
      {"InsightType", {{1, "Indicator"}, {2, "Tracepoint"}}},
      {"InsightSourceType",
       {{1, "Request Header"}, {2, "Response Header"}, {3, "Response Body"}, {4, "URL"}}},
      {"InsightContentType", {{0, "Text"}, {1, "JSON"}, {2, "XML"}, {3, "Regular Expression"}}},
      {"DisplayTestFrequency",
       {{0, "On Demand"}, {1, "1 Minute"}, {5, "5 Minutes"}, {10, "10 Minutes"}, {15, "15 Minutes"},
        {30, "30 Minutes"}, {60, "1 Hour"}, {1440, "1 Day"}}},
      {"NodeDistribution", {{0, "Concurrent"}, {1, "Random"}, {2, "Round Robin"}}},
      {"SyntheticNetworkType",
       {{0, "Backbone"}, {1, "Last Mile"}, {2, "Wireless"}, {3, "Private Enterprise"}, {4, "Cloud"}}},
      {"NetworkType",
       {{0, "Backbone"}, {1, "Last Mile"}, {2, "Wireless"}, {3, "Private Enterprise"}, {4, "Cloud"}}},
      {"DomainSchedule", {{0, "Default"}, {1, "Custom"}, {2, "Maintenance"}}},
      {"TestFlag",
       {{1, "Capture HTTP Headers"}, {2, "Capture Response Content"}, {3, "Ignore SSL Failures"},
        {4, "Disable Cache"}, {5, "Enable Bandwidth Throttling"}, {6, "Verify Test on Failure"},
        {7, "Stop Test on Document Complete"}}},
      {"BandwidthThrottling",
       {{0, "None"}, {1, "GPRS"}, {2, "Regular 2G"}, {3, "Good 2G"}, {4, "Regular 3G"}, {5, "Good 3G"},
        {6, "Regular 4G"}, {7, "DSL"}, {8, "WiFi"}}},
      {"SelfZoneMatchingOptions", {{0, "Domain"}, {1, "Subdomain"}, {2, "Host"}, {3, "IP Address"}}},
      {"ObjectType",
       {{1, "Test"}, {2, "Node"}, {3, "Alert"}, {4, "Schedule"}, {5, "Certificate"}, {6, "Label"}}},
      {"ApplicationVersionType", {{1, "Stable"}, {2, "Beta"}, {3, "Previous"}, {4, "Specific Version"}}},
      {"EcnValue", {{0, "Not-ECT"}, {1, "ECT(1)"}, {2, "ECT(0)"}, {3, "CE"}}},
      {"DscpValue",
       {{0, "CS0 (Default)"}, {8, "CS1"}, {10, "AF11"}, {18, "AF21"}, {26, "AF31"}, {34, "AF41"},
        {46, "EF"}}},
  };
  return kSections;
}

// Lowers the first letter only and keeps the inner capitals: "WinHttpMethod" becomes
// "winHttpMethod". Renaming a section in the table thus renames its query switch too.
std::string SwitchName(std::string_view section) {
  std::string name(section);
  // An empty name has no first character to change and comes back empty. The cast to unsigned char
  // is needed because tolower is undefined for negative values other than EOF.
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

// Scans the sections in order and then the members of the one that matches. The name must be the
// section's own spelling, not its switch: "DnsQueryType" with 28 gives "AAAA", while
// "dnsQueryType" finds nothing.
std::optional<EnumMember> FindMember(std::string_view section, int id) {
  for (const auto& candidate : EnumSections()) {
    // Comparing a string_view with a C string compares the characters, not the addresses, so the
    // caller's text need not come from the table.
    if (section != candidate.section) continue;
    for (const auto& member : candidate.members) {
      // The member is returned as a copy, but its name still points at a string literal, so it
      // stays valid for as long as the program runs.
      if (member.id == id) return member;
    }
  }
  // Reached both for an unknown section and for an ID the section lacks, such as 3 in
  // DnsQueryType; the caller cannot tell the two apart.
  return std::nullopt;
}

}  // namespace standin
