// Resolves the names in a scheduled test definition to the service's IDs.
#pragma once

#include <memory>

#include "apiclient/models.h"
#include "internal/context/context.h"
#include "internal/enrichment/base_enricher.h"
#include "internal/errors/error.h"

namespace ml::enrichment::scheduledtest {

using ScheduledTestRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV37TestTestApiModel;

class TestRequestEnricher {
 public:
  virtual ~TestRequestEnricher() = default;
  // Changes the request in place; a null request is left alone.
  virtual Status EnrichRequest(const Context& ctx, ScheduledTestRequest* request) = 0;
};

class requestEnricherImpl : public TestRequestEnricher {
 public:
  explicit requestEnricherImpl(std::shared_ptr<api::scheduledtest::TestClient> client) : base_(std::move(client)) {}
  Status EnrichRequest(const Context& ctx, ScheduledTestRequest* request) override;

 private:
  BaseEnricher base_;
};

// The names are looked up through the scheduled-test adapter.
std::shared_ptr<TestRequestEnricher> NewTestRequestEnricher(std::shared_ptr<api::scheduledtest::TestClient> client);

// Every identity object of the definition, in the order they are resolved.
std::vector<EnrichmentCandidate> ScheduledTestCandidates(ScheduledTestRequest& request);

}  // namespace ml::enrichment::scheduledtest
