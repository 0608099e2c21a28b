// The name-to-ID engine shared by the scheduled-test and instant-test
// enrichers: finds identity objects with a name but no ID, resolves test and
// setting types locally and everything else with one enumeration call. The
// enrichers hand it their request's identity objects as candidates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "apiclient/model/box.h"
#include "internal/api/scheduledtest/client.h"
#include "internal/api/scheduledtest/enumeration_section.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::enrichment {

// Identity objects (an optional integer `id` and a `name`) seen through one
// interface, so the engine can fill IDs in any request model.
class Enrichable {
 public:
  virtual ~Enrichable() = default;
  virtual bool HasId() const = 0;
  // The name and whether it is present (a null name counts as absent).
  virtual std::pair<std::string, bool> GetNameOk() const = 0;
  virtual void SetId(int32_t id) = 0;
};

namespace detail {
template <class T>
concept OptionalText = std::is_same_v<T, std::optional<std::string>>;
}  // namespace detail

// Adapts a lookup record whose `Id` is an optional integer and whose `Name` is
// an optional text or a nullable text wrapper.
template <class Lookup>
class lookupEnrichable : public Enrichable {
 public:
  explicit lookupEnrichable(Lookup* lookup) : lookup_(lookup) {}

  bool HasId() const override { return lookup_->Id.has_value(); }

  std::pair<std::string, bool> GetNameOk() const override {
    if constexpr (detail::OptionalText<decltype(lookup_->Name)>) {
      if (!lookup_->Name.has_value()) return {"", false};
      return {*lookup_->Name, true};
    } else {
      const std::string* name = lookup_->Name.Get();
      if (name == nullptr) return {"", false};
      return {*name, true};
    }
  }

  void SetId(int32_t id) override { lookup_->Id = id; }

 private:
  Lookup* lookup_;
};

// A null pointer gives a null Enrichable (a field the request does not have).
template <class Lookup>
std::shared_ptr<Enrichable> MakeEnrichable(Lookup* lookup) {
  if (lookup == nullptr) return nullptr;
  return std::make_shared<lookupEnrichable<Lookup>>(lookup);
}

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
