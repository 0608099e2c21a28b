// The records that the enrichment engine passes between its steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/model/box.h"
#include "internal/api/scheduledtest/enumeration_section.h"
#include "internal/enrichment/enrichable.h"

namespace ml::enrichment {

// One identity object inside a request and the section whose list names its values.
struct EnrichmentCandidate {
  std::shared_ptr<Enrichable> Field;  // null when the request has no such object
  api::scheduledtest::EnumerationSection Section;
};

// A candidate that has a name but no ID.
struct pendingLookup {
  std::shared_ptr<Enrichable> Field;
  api::scheduledtest::EnumerationSection Section;
  std::string Name;
  std::function<void(int32_t)> SetId;
};

// Builds candidates while walking a request model.
class CandidateList {
 public:
  template <class Lookup>
  void Add(Lookup* field, const char* section) {
    candidates_.push_back({MakeEnrichable(field), api::scheduledtest::EnumerationSection(section)});
  }
  template <class Lookup>
  void Add(apiclient::Box<Lookup>& field, const char* section) {
    Add(field ? &*field : static_cast<Lookup*>(nullptr), section);
  }
  std::vector<EnrichmentCandidate>& Candidates() { return candidates_; }

 private:
  std::vector<EnrichmentCandidate> candidates_;
};

}  // namespace ml::enrichment
