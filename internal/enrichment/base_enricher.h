// The name-to-ID engine shared by the scheduled-test and instant-test
// enrichers: finds identity objects with a name but no ID, resolves test and
// setting types locally and everything else with one enumeration call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "internal/api/scheduledtest/client.h"
#include "internal/context/context.h"
#include "internal/enrichment/enrichment_candidate.h"
#include "internal/errors/error.h"

namespace ml::enrichment {

using EnumerationResponse = api::scheduledtest::EnumerationResponse;
using EnumerationEntry = apiclient::MarrowlakeTarnwickViewModelsEnumLookupModel1SystemNullable1SystemInt32;

class BaseEnricher {
 public:
  // The scheduled-test adapter is asked for the enumeration lists.
  explicit BaseEnricher(std::shared_ptr<api::scheduledtest::TestClient> client) : client_(std::move(client)) {}

  // The whole pipeline over one request's candidates, in their order.
  Status applyEnrichments(const Context& ctx, const std::vector<EnrichmentCandidate>& candidates);

  std::vector<pendingLookup> CollectPendingLookups(const std::vector<EnrichmentCandidate>& candidates) const;
  // Local lookups first, remote ones second; the order is kept within each.
  std::pair<std::vector<pendingLookup>, std::vector<pendingLookup>> SeparateLocalAndRemoteLookups(
      const std::vector<pendingLookup>& lookups) const;
  Status ApplyLocalEnrichments(const Context& ctx, const std::vector<pendingLookup>& lookups) const;
  api::scheduledtest::CallResult<EnumerationResponse> GetEnumerations(
      const Context& ctx, const std::vector<api::scheduledtest::EnumerationSection>& sections);
  Status ApplyEnrichments(const Context& ctx, const std::vector<pendingLookup>& lookups,
                          const std::optional<EnumerationResponse>& response) const;
  // Each section once.
  static std::vector<api::scheduledtest::EnumerationSection> GetUniqueSections(
      const std::vector<pendingLookup>& lookups);
  static bool isLocalEnumSection(const api::scheduledtest::EnumerationSection& section);
  // Names match ignoring letter case (simple case folding), without trimming.
  static bool isMatchingEnumeration(const std::string& entry_name, const std::string& wanted);

 private:
  std::shared_ptr<api::scheduledtest::TestClient> client_;
};

}  // namespace ml::enrichment
