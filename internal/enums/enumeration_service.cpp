// Lives in the options library's folder but only calls the adapter through its
// interface, so it needs nothing from the layers above at link time.
#include "internal/enums/enumeration_service.h"

#include <algorithm>
#include <cctype>

namespace ml::enums {
namespace {

// Takes its argument by value and changes that copy, so the caller's name keeps its case.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

api::test::CallResult<api::test::EnumerationResponse> enumerationServiceImpl::GetEnumerations(
    const Context& ctx, const std::vector<api::test::EnumerationSection>& sections) {
  // Refused here, before the client is called. This method neither reads nor fills the cache.
  if (sections.empty()) return {std::nullopt, Error::New("no enumeration sections specified")};
  return client_->GetEnumerations(ctx, sections);
}

Result<std::vector<EnumerationEntry>> enumerationServiceImpl::GetAllInSection(
    const Context& ctx, const api::test::EnumerationSection& section) {
  // The cache key is the section's name. A hit returns a copy of the entries, so callers cannot
  // alter the cached list.
  auto cached = cache_.find(section.Get());
  if (cached != cache_.end()) return cached->second;
  auto result = GetEnumerations(ctx, {section});
  // Returns before anything is stored, so a failed fetch is tried again on the next call.
  if (result.error) return result.error;
  std::vector<EnumerationEntry> entries;
  if (result.envelope && result.envelope->Data && result.envelope->Data->Sections) {
    for (const auto& detail : *result.envelope->Data->Sections) {
      const std::string* name = detail.Section.Get();
      // Sections with another name or without a list are skipped. If the name occurs twice, the
      // later list replaces the earlier one.
      if (name != nullptr && *name == section.Get() && detail.Enumeration) entries = *detail.Enumeration;
    }
  }
  // An answer without entries is stored as an empty list too, so the section is not fetched again.
  cache_[section.Get()] = entries;
  return entries;
}

// No match is a success holding an empty optional; only a failed fetch gives an error. Callers
// must check both levels.
Result<std::optional<EnumerationEntry>> enumerationServiceImpl::LookupByID(const Context& ctx,
                                                                           const api::test::EnumerationSection& section,
                                                                           int32_t id) {
  ML_ASSIGN_OR_RETURN(auto entries, GetAllInSection(ctx, section));
  for (const auto& entry : entries) {
    const int32_t* entry_id = entry.Id.Get();
    // The null test keeps an entry without an ID apart from one whose ID is 0, which can match.
    if (entry_id != nullptr && *entry_id == id) return std::optional<EnumerationEntry>(entry);
  }
  return std::optional<EnumerationEntry>();
}

Result<std::optional<EnumerationEntry>> enumerationServiceImpl::LookupByName(
    const Context& ctx, const api::test::EnumerationSection& section, const std::string& name) {
  ML_ASSIGN_OR_RETURN(auto entries, GetAllInSection(ctx, section));
  const std::string wanted = Lower(name);
  // Both sides are lower-cased, so "active" finds "Active", but spaces count. The first match in
  // the service's order wins.
  for (const auto& entry : entries) {
    const std::string* entry_name = entry.Name.Get();
    if (entry_name != nullptr && Lower(*entry_name) == wanted) return std::optional<EnumerationEntry>(entry);
  }
  return std::optional<EnumerationEntry>();
}

std::shared_ptr<EnumerationService> NewEnumerationService(std::shared_ptr<api::test::TestClient> client) {
  return std::make_shared<enumerationServiceImpl>(std::move(client));
}

}  // namespace ml::enums
