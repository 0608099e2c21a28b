// Access to the service's enumeration lists for name-to-ID enrichment.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/api/scheduledtest/client.h"
#include "internal/api/scheduledtest/enumeration_section.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::enums {

using EnumerationEntry = apiclient::MarrowlakeTarnwickViewModelsEnumLookupModel1SystemNullable1SystemInt32;

// Callers depend on this interface rather than on the API client, so another implementation can
// take the place of the caching one below.
class EnumerationService {
 public:
  // Lets an implementation be destroyed correctly through a pointer to this interface.
  virtual ~EnumerationService() = default;
  // One call for all the given sections; an empty list is refused.
  virtual api::scheduledtest::CallResult<api::scheduledtest::EnumerationResponse> GetEnumerations(
      const Context& ctx, const std::vector<api::scheduledtest::EnumerationSection>& sections) = 0;
  // The entries of one section, fetched once and then served from the cache.
  virtual Result<std::vector<EnumerationEntry>> GetAllInSection(
      const Context& ctx, const api::scheduledtest::EnumerationSection& section) = 0;
  // Searches the section's cached entries, fetching them first if needed. An unmatched ID gives an
  // empty optional, not an error.
  virtual Result<std::optional<EnumerationEntry>> LookupByID(const Context& ctx,
                                                             const api::scheduledtest::EnumerationSection& section,
                                                             int32_t id) = 0;
  // Works like LookupByID but compares names without regard to case. The whole entry is returned,
  // so the caller can take the ID from it.
  virtual Result<std::optional<EnumerationEntry>> LookupByName(const Context& ctx,
                                                               const api::scheduledtest::EnumerationSection& section,
                                                               const std::string& name) = 0;
};

// Both lookups go through GetAllInSection, so they share its cache; direct GetEnumerations calls
// go to the client each time.
class enumerationServiceImpl : public EnumerationService {
 public:
  explicit enumerationServiceImpl(std::shared_ptr<api::scheduledtest::TestClient> client)
      : client_(std::move(client)) {}

  api::scheduledtest::CallResult<api::scheduledtest::EnumerationResponse> GetEnumerations(
      const Context& ctx, const std::vector<api::scheduledtest::EnumerationSection>& sections) override;
  Result<std::vector<EnumerationEntry>> GetAllInSection(const Context& ctx,
                                                        const api::scheduledtest::EnumerationSection& section) override;
  Result<std::optional<EnumerationEntry>> LookupByID(const Context& ctx,
                                                     const api::scheduledtest::EnumerationSection& section,
                                                     int32_t id) override;
  Result<std::optional<EnumerationEntry>> LookupByName(const Context& ctx,
                                                       const api::scheduledtest::EnumerationSection& section,
                                                       const std::string& name) override;

 private:
  // Shared ownership keeps the client alive for as long as this service may call it.
  std::shared_ptr<api::scheduledtest::TestClient> client_;
  // Entries by section name, kept for the life of the object with no expiry. No lock guards the
  // map, so calls that may fill it must not overlap.
  std::map<std::string, std::vector<EnumerationEntry>> cache_;
};

// Each call returns a service with its own empty cache. Pass one instance around to avoid fetching
// a section twice.
std::shared_ptr<EnumerationService> NewEnumerationService(std::shared_ptr<api::scheduledtest::TestClient> client);

}  // namespace ml::enums
