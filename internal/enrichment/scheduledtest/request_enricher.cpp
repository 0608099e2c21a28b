#include "internal/enrichment/scheduledtest/request_enricher.h"

#include "internal/log/logger.h"

namespace ml::enrichment::scheduledtest {
namespace {

namespace s = api::scheduledtest::sections;
using AlertGroupItem = apiclient::MarrowlakeTarnwickRESTCommonResponseV20AlertAlertGroupItemAPIModel;
using NotificationGroup = apiclient::MarrowlakeTarnwickRESTCommonResponseV20NotificationGroupAPIModel;
using Insight = apiclient::MarrowlakeTarnwickRESTCommonResponseV20InsightInsightAPIModel;

// Shared by the alert group's own notification group and the groups of each alert item, so a field
// added here is covered in both places. An absent list adds nothing.
void AddNotificationGroup(CandidateList& list, NotificationGroup& group) {
  if (group.AlertWebhooks) {
    for (auto& webhook : *group.AlertWebhooks) list.Add(webhook.StatusType, s::kDomainStatus);
  }
  if (group.Recipients) {
    for (auto& recipient : *group.Recipients) list.Add(recipient.RecipientType, s::kRecipientType);
  }
}

void AddAlertGroupItem(CandidateList& list, AlertGroupItem& item) {
  if (item.Instruction) list.Add(item.Instruction->InstructionType, s::kAlertInstructionType);
  list.Add(item.NodeThreshold.NodeThresholdType, s::kNodeThresholdType);
  list.Add(item.NotificationType, s::kNotificationType);
  if (item.NotificationGroups) {
    for (auto& group : *item.NotificationGroups) AddNotificationGroup(list, group);
  }
  auto& trigger = item.Trigger;
  list.Add(trigger.CriticalReminderFrequency, s::kReminderFrequency);
  // The section follows from the values a field holds, not from its name: DnsRecordType goes with
  // the DNS trace types and OperationType, below, with the operator types. A wrong section would
  // have the name looked up among unrelated values.
  list.Add(trigger.DnsRecordType, s::kDnsTraceType);
  if (trigger.FilterItems) {
    for (auto& filter : *trigger.FilterItems) list.Add(filter.Status, s::kDomainStatus);
  }
  list.Add(trigger.FilterType, s::kAlertGroupItemFilterType);
  list.Add(trigger.HistoricalInterval, s::kAlertHistoricalTimeThreshold);
  list.Add(trigger.OperationType, s::kOperatorType);
  list.Add(trigger.StatisticalType, s::kTestReportMetricDataType);
  list.Add(trigger.ThresholdInterval, s::kAlertTimeThresholdInterval);
  list.Add(trigger.TriggerType, s::kAlertTriggerType);
  list.Add(trigger.WarningReminderFrequency, s::kReminderFrequency);
}

void AddInsight(CandidateList& list, Insight& insight) {
  list.Add(insight.ContentType, s::kInsightContentType);
  list.Add(insight.HttpSection, s::kInsightSourceType);
  list.Add(insight.StatusType, s::kDomainStatus);
}

}  // namespace

// Optional parts are tested before they are entered, so a sparse definition just gives fewer
// candidates. One with two actions and no optional parts makes six Add calls: four for the
// top-level fields and two for the actions.
std::vector<EnrichmentCandidate> ScheduledTestCandidates(ScheduledTestRequest& request) {
  CandidateList list;
  list.Add(&request.TestType, s::kDisplayTestType);
  list.Add(&request.Monitor, s::kDisplayMonitorType);
  list.Add(&request.Status, s::kDomainStatus);
  list.Add(request.TransactionScriptType, s::kApiTransactionScriptType);
  // The request data holds its own test type, script type and monitor objects. Filling the
  // top-level ones does not fill these, so they are added separately.
  if (auto& data = request.TestRequestData) {
    list.Add(data->TestType, s::kDisplayTestType);
    list.Add(data->TransactionScriptType, s::kApiTransactionScriptType);
    list.Add(data->Monitor, s::kDisplayMonitorType);
  }
  if (auto& advanced = request.AdvancedSettings) {
    list.Add(advanced->AdditionalMonitor, s::kDisplayMonitorType);
    list.Add(advanced->AdvancedSettingType, s::kSettingsType);
    list.Add(advanced->MatchSelfZoneBy, s::kSelfZoneMatchingOptions);
    list.Add(advanced->TestBandwidthThrottling, s::kBandwidthThrottling);
  }
  if (auto& alerts = request.AlertGroup) {
    if (alerts->AlertGroupItems) {
      for (auto& item : *alerts->AlertGroupItems) AddAlertGroupItem(list, item);
    }
    // The five settings blocks (advanced, alert, request, insight and schedule) each carry their
    // own setting type, and all five use the same section.
    list.Add(alerts->AlertSettingType, s::kSettingsType);
    if (auto& group = alerts->NotificationGroup) AddNotificationGroup(list, *group);
  }
  if (auto& settings = request.RequestSettings) {
    if (settings->Authentication) {
      list.Add(settings->Authentication->AuthenticationMethodType, s::kAuthenticationMethodType);
    }
    if (settings->HttpHeaderRequests) {
      for (auto& header : *settings->HttpHeaderRequests) list.Add(header.RequestHeaderType, s::kWebRequestHeaderType);
    }
    list.Add(settings->RequestSettingType, s::kSettingsType);
  }
  if (request.Actions) {
    // The action itself is the identity object, hence its address. The loop must go by reference:
    // the address of a copy would dangle once the loop moved on.
    for (auto& action : *request.Actions) list.Add(&action, s::kTestAction);
  }
  if (auto& insights = request.InsightData) {
    list.Add(insights->InsightSettingType, s::kSettingsType);
    if (insights->Indicators) {
      for (auto& indicator : *insights->Indicators) AddInsight(list, indicator);
    }
    if (insights->Tracepoints) {
      for (auto& tracepoint : *insights->Tracepoints) AddInsight(list, tracepoint);
    }
  }
  if (auto& schedule = request.ScheduleSettings) {
    list.Add(schedule->Frequency, s::kDisplayTestFrequency);
    list.Add(schedule->ScheduleSettingType, s::kSettingsType);
    list.Add(schedule->NetworkType, s::kNetworkType);
    list.Add(schedule->TestNodeDistribution, s::kNodeDistribution);
    if (schedule->Nodes) {
      for (auto& node : *schedule->Nodes) {
        list.Add(node.NetworkType, s::kNetworkType);
        list.Add(node.Status, s::kDomainStatus);
      }
    }
  }
  // The list ends with this function, so its contents can be given up rather than kept.
  return std::move(list.Candidates());
}

// A null request counts as success and returns before the trace line. Otherwise the base
// enricher's status is passed on unchanged.
Status requestEnricherImpl::EnrichRequest(const Context& ctx, ScheduledTestRequest* request) {
  if (request == nullptr) return Status::Ok();
  log::Trace("Enriching ScheduledTestPostRequest");
  return base_.applyEnrichments(ctx, ScheduledTestCandidates(*request));
}

std::shared_ptr<TestRequestEnricher> NewTestRequestEnricher(std::shared_ptr<api::scheduledtest::TestClient> client) {
  return std::make_shared<requestEnricherImpl>(std::move(client));
}

}  // namespace ml::enrichment::scheduledtest
