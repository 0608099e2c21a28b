// The 44 sections of the service's enumeration lists, in the order of the
// enumeration request's record: the query switch, the section's name (also the
// name of the request's setter) and the group the service lists it under.
// Every list of sections in the program is made from this one.
#pragma once

// Applies a macro given by the user to each section in turn, passing three bare tokens: query
// switch, section name, group. The user's macro must turn them into strings or identifiers with #
// or ## and bring its own separators, since none stand between the entries. With X(q, n, g)
// defined as +1, the list expands to a sum of 44: 15 Basic, 16 Alert and 13 Advanced. The order of
// rows carries over into whatever is generated. Every row but the last needs its trailing
// backslash, and a // comment inside the list would swallow the rows after it, because lines are
// joined before comments are removed.
#define ML_ENUMERATION_SWITCHES(X)                                     \
  X(displayTestType, DisplayTestType, Basic)                           \
  X(analyticsMetric, AnalyticsMetric, Basic)                           \
  X(domainStatus, DomainStatus, Basic)                                 \
  X(displayMonitorType, DisplayMonitorType, Basic)                     \
  X(winHttpMethod, WinHttpMethod, Basic)                               \
  X(webRequestPostDataFormat, WebRequestPostDataFormat, Basic)         \
  X(userAgentType, UserAgentType, Basic)                               \
  X(apiTransactionScriptType, ApiTransactionScriptType, Basic)         \
  X(dnsQueryType, DnsQueryType, Basic)                                 \
  X(testAction, TestAction, Basic)                                     \
  X(settingsType, SettingsType, Basic)                                 \
  X(authenticationMethodType, AuthenticationMethodType, Basic)         \
  X(passwordStatusType, PasswordStatusType, Basic)                     \
  X(webRequestHeaderType, WebRequestHeaderType, Basic)                 \
  X(recipientType, RecipientType, Basic)                               \
  X(alertInstructionType, AlertInstructionType, Alert)                 \
  X(nodeThresholdType, NodeThresholdType, Alert)                       \
  X(breakdownDimension, BreakdownDimension, Alert)                     \
  X(reminderFrequency, ReminderFrequency, Alert)                       \
  X(alertTriggerType, AlertTriggerType, Alert)                         \
  X(operatorType, OperatorType, Alert)                                 \
  X(testReportMetricDataType, TestReportMetricDataType, Alert)         \
  X(alertGroupItemFilterType, AlertGroupItemFilterType, Alert)         \
  X(dnsTraceType, DnsTraceType, Alert)                                 \
  X(alertHistoricalTimeThreshold, AlertHistoricalTimeThreshold, Alert) \
  X(alertTimeThresholdInterval, AlertTimeThresholdInterval, Alert)     \
  X(notificationType, NotificationType, Alert)                         \
  X(reportAlertType, ReportAlertType, Alert)                           \
  X(reportAlertSubtype, ReportAlertSubtype, Alert)                     \
  X(insightType, InsightType, Alert)                                   \
  X(insightSourceType, InsightSourceType, Alert)                       \
  X(insightContentType, InsightContentType, Advanced)                  \
  X(displayTestFrequency, DisplayTestFrequency, Advanced)              \
  X(nodeDistribution, NodeDistribution, Advanced)                      \
  X(syntheticNetworkType, SyntheticNetworkType, Advanced)              \
  X(networkType, NetworkType, Advanced)                                \
  X(domainSchedule, DomainSchedule, Advanced)                          \
  X(testFlag, TestFlag, Advanced)                                      \
  X(bandwidthThrottling, BandwidthThrottling, Advanced)                \
  X(selfZoneMatchingOptions, SelfZoneMatchingOptions, Advanced)        \
  X(objectType, ObjectType, Advanced)                                  \
  X(applicationVersionType, ApplicationVersionType, Advanced)          \
  X(ecnValue, EcnValue, Advanced)                                      \
  X(dscpValue, DscpValue, Advanced)
