#include "internal/enrichment/instanttest/request_enricher.h"

#include <utility>

#include "internal/enrichment/base_enricher.h"
#include "internal/log/logger.h"

namespace ml::enrichment::instanttest {
namespace {

class requestEnricherImpl : public InstantTestRequestEnricher {
 public:
  explicit requestEnricherImpl(std::shared_ptr<api::scheduledtest::TestClient> client) : base_(std::move(client)) {}

  Status EnrichFullRequest(const Context& ctx, FullInstantTestRequest* request) override {
    if (request == nullptr) return Status::Ok();
    log::Trace("Enriching FullInstantTestPostRequest");
    CandidateList candidates;
    candidates.Add(request->InstantTestType, "DisplayTestType");
    candidates.Add(request->MonitorType, "DisplayMonitorType");
    candidates.Add(request->TransactionScriptTypeId, "ApiTransactionScriptType");
    if (request->RequestSettings && request->RequestSettings->HttpHeaderRequests) {
      for (auto& header : *request->RequestSettings->HttpHeaderRequests) {
        candidates.Add(header.RequestHeaderType, "WebRequestHeaderType");
      }
    }
    return base_.applyEnrichments(ctx, candidates.Candidates());
  }

  Status EnrichScheduledRequest(const Context& ctx, ScheduledInstantTestRequest* request) override {
    if (request == nullptr) return Status::Ok();
    log::Trace("Enriching ScheduledInstantTestPostRequest");
    CandidateList candidates;
    if (request->NodesIds) {
      for (auto& node : *request->NodesIds) {
        candidates.Add(node.NetworkType, "NetworkType");
        candidates.Add(node.Status, "DomainStatus");
      }
    }
    return base_.applyEnrichments(ctx, candidates.Candidates());
  }

 private:
  BaseEnricher base_;
};

}  // namespace

std::shared_ptr<InstantTestRequestEnricher> NewInstantTestRequestEnricher(
    std::shared_ptr<api::scheduledtest::TestClient> client) {
  return std::make_shared<requestEnricherImpl>(std::move(client));
}

}  // namespace ml::enrichment::instanttest
