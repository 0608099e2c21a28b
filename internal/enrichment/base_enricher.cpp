/*
 * Gives an ID to fields that carry only a name. applyEnrichments collects those fields as lookups
 * and splits them in two: sections whose values the program's own enumerations know, and sections
 * whose values the client has to fetch. Local lookups are settled first, and a request is made
 * only if others remain. Each ID is written straight into its field through the lookup's SetId.
 * The first failure ends the run, and IDs set before it stay in place.
 */
#include "internal/enrichment/base_enricher.h"

#include <map>
#include <set>

#include "internal/enums/setting_type.h"
#include "internal/enums/test_type.h"
#include "internal/fmtx/sprintf.h"
#include "internal/log/logger.h"
#include "internal/unicode/utf8.h"

namespace ml::enrichment {
namespace {

// Decodes UTF-8; a byte that starts no valid sequence stands for itself.
std::u32string DecodeUTF8(const std::string& text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const unicode::Decoded decoded = unicode::DecodeUTF8(text, i);
    // A length of 0 marks a byte that starts no valid sequence; stepping on by one byte keeps the
    // loop moving.
    if (decoded.length == 0) {
      out.push_back(0x110000 +
                    static_cast<unsigned char>(text[i]));  // outside Unicode, so it only equals the same byte
      i += 1;
      continue;
    }
    out.push_back(decoded.code_point);
    i += decoded.length;
  }
  return out;
}

// Simple case folding for the scripts that enumeration names can plausibly use;
// independent of the process locale.
char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  if (c == 0x212A) return 'k';     // Kelvin sign
  if (c == 0x017F) return 's';     // long s
  if (c == 0x212B) return 0x00E5;  // Angstrom sign
  // 0xD7 is the multiplication sign in the middle of the capitals and has no lower case.
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 0x20;
  // 0x130 and 0x131, the dotted and dotless i, are neighbours but not a case pair, and 0x138 has
  // no capital.
  if (c >= 0x0100 && c <= 0x017E && c != 0x0130 && c != 0x0131 && c != 0x0138) {
    // Capitals sit on even code points in some runs of this block and on odd ones in others: 0x100
    // folds to 0x101, and 0x139 to 0x13A.
    const bool even_upper = (c < 0x0139) || (c > 0x0148 && c < 0x0179);
    if (even_upper) return (c % 2 == 0) ? c + 1 : c;
    return (c % 2 == 1) ? c + 1 : c;
  }
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return c + 0x20;
  // With this, capital sigma (0x3A3, folded to 0x3C3 above) matches both small forms.
  if (c == 0x03C2) return 0x03C3;  // final sigma
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  // These Cyrillic capitals lie 0x50 below their small letters, so 0x401 folds to 0x451; the main
  // alphabet above is 0x20 apart.
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
  return c;
}

Status EnrichTestType(const pendingLookup& lookup) {
  ML_ASSIGN_OR_RETURN(enums::TestType type, enums::ParseTestType(lookup.Name));
  // Parsing can succeed and still yield kUnknown, which must not be sent as a real ID, so it is
  // refused separately.
  if (type.Get() == enums::TestType::kUnknown) {
    return Error::New(fmtx::Sprintf("test type '%s' is not supported", lookup.Name));
  }
  lookup.SetId(type.Get());
  return Status::Ok();
}

Status EnrichSettingType(const pendingLookup& lookup) {
  ML_ASSIGN_OR_RETURN(enums::SettingType type, enums::ParseSettingType(lookup.Name));
  if (type.Get() == enums::SettingType::kUnknown) {
    return Error::New(fmtx::Sprintf("setting type '%s' is not supported", lookup.Name));
  }
  lookup.SetId(type.Get());
  return Status::Ok();
}

using SectionDataMap = std::map<std::string, const std::vector<EnumerationEntry>*>;

// Maps each section name to its entries by pointer, without copying, so `sections` must outlive
// the index. Sections without a name or entries are left out and later count as not found; if a
// name comes twice, the last one wins.
SectionDataMap buildSectionDataMap(
    const std::vector<apiclient::MarrowlakeTarnwickRESTCommonResponseV20EnumerationDetailResponse>& sections) {
  SectionDataMap index;
  for (const auto& detail : sections) {
    const std::string* name = detail.Section.Get();
    if (name == nullptr || !detail.Enumeration.has_value()) continue;
    index[*name] = &*detail.Enumeration;
  }
  return index;
}

// The first entry that matches wins. An entry without a name or an ID is passed over, so a
// matching name that has no ID is reported as not found.
Status findAndApplyEnumeration(const pendingLookup& lookup, const std::vector<EnumerationEntry>& entries) {
  for (const auto& entry : entries) {
    const std::string* name = entry.Name.Get();
    const int32_t* id = entry.Id.Get();
    if (name == nullptr || id == nullptr) continue;
    if (!BaseEnricher::isMatchingEnumeration(*name, lookup.Name)) continue;
    lookup.SetId(*id);
    log::Debug("Enriched '%s' with ID %d", lookup.Name, *id);
    return Status::Ok();
  }
  return Error::New(
      fmtx::Sprintf("value '%s' not found in enumeration section '%s'", lookup.Name, lookup.Section.Get()));
}

Status applyIndividualEnrichment(const pendingLookup& lookup, const SectionDataMap& index) {
  auto found = index.find(lookup.Section.Get());
  if (found == index.end()) {
    return Error::New(fmtx::Sprintf("enumeration section '%s' not found in response", lookup.Section.Get()));
  }
  return findAndApplyEnumeration(lookup, *found->second);
}

}  // namespace

// Equal texts are accepted without decoding. Otherwise both must have the same number of code
// points, since folding maps one to one: CHROME matches chrome, but a sharp s does not match ss.
bool BaseEnricher::isMatchingEnumeration(const std::string& entry_name, const std::string& wanted) {
  if (entry_name == wanted) return true;
  std::u32string a = DecodeUTF8(entry_name);
  std::u32string b = DecodeUTF8(wanted);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// Must agree with the branches in ApplyLocalEnrichments. A section listed here without a branch
// there would be skipped with no error, and its field would keep no ID.
bool BaseEnricher::isLocalEnumSection(const api::scheduledtest::EnumerationSection& section) {
  return section.Get() == api::scheduledtest::sections::kDisplayTestType ||
         section.Get() == api::scheduledtest::sections::kSettingsType;
}

std::vector<pendingLookup> BaseEnricher::CollectPendingLookups(
    const std::vector<EnrichmentCandidate>& candidates) const {
  std::vector<pendingLookup> lookups;
  for (const auto& candidate : candidates) {
    // A field that already has an ID is never looked up, so an ID given by the user wins over the
    // name.
    if (candidate.Field == nullptr || candidate.Field->HasId()) continue;
    auto [name, present] = candidate.Field->GetNameOk();
    if (!present) continue;
    auto field = candidate.Field;
    // The setter captures its own copy of the field pointer, because `candidate` is gone after
    // this turn of the loop.
    lookups.push_back({field, candidate.Section, name, [field](int32_t id) { field->SetId(id); }});
  }
  return lookups;
}

std::pair<std::vector<pendingLookup>, std::vector<pendingLookup>> BaseEnricher::SeparateLocalAndRemoteLookups(
    const std::vector<pendingLookup>& lookups) const {
  std::vector<pendingLookup> local;
  std::vector<pendingLookup> remote;
  for (const auto& lookup : lookups) (isLocalEnumSection(lookup.Section) ? local : remote).push_back(lookup);
  return {std::move(local), std::move(remote)};
}

Status BaseEnricher::ApplyLocalEnrichments(const Context& /*ctx*/, const std::vector<pendingLookup>& lookups) const {
  for (const auto& lookup : lookups) {
    log::Debug("Applying local enrichment for section '%s' with name '%s'", lookup.Section.Get(), lookup.Name);
    if (lookup.Section.Get() == api::scheduledtest::sections::kDisplayTestType) {
      ML_TRY(EnrichTestType(lookup));
    } else if (lookup.Section.Get() == api::scheduledtest::sections::kSettingsType) {
      ML_TRY(EnrichSettingType(lookup));
    }
  }
  return Status::Ok();
}

api::scheduledtest::CallResult<EnumerationResponse> BaseEnricher::GetEnumerations(
    const Context& ctx, const std::vector<api::scheduledtest::EnumerationSection>& sections) {
  return client_->GetEnumerations(ctx, sections);
}

// Keeps the order in which sections first appear: lookups for sections A, B and A give A and B, so
// a section shared by several fields is asked for once.
std::vector<api::scheduledtest::EnumerationSection> BaseEnricher::GetUniqueSections(
    const std::vector<pendingLookup>& lookups) {
  std::set<std::string> seen;
  std::vector<api::scheduledtest::EnumerationSection> unique;
  for (const auto& lookup : lookups) {
    if (seen.insert(lookup.Section.Get()).second) unique.push_back(lookup.Section);
  }
  return unique;
}

Status BaseEnricher::ApplyEnrichments(const Context& /*ctx*/, const std::vector<pendingLookup>& lookups,
                                      const std::optional<EnumerationResponse>& response) const {
  if (!response.has_value() || !response->Data.has_value() || !response->Data->Sections.has_value()) {
    return Error::New("enumeration data not available");
  }
  // The index points into `response`, which the caller keeps alive for the whole call.
  SectionDataMap index = buildSectionDataMap(*response->Data->Sections);
  for (const auto& lookup : lookups) ML_TRY(applyIndividualEnrichment(lookup, index));
  return Status::Ok();
}

Status BaseEnricher::applyEnrichments(const Context& ctx, const std::vector<EnrichmentCandidate>& candidates) {
  std::vector<pendingLookup> lookups = CollectPendingLookups(candidates);
  if (lookups.empty()) return Status::Ok();
  auto [local, remote] = SeparateLocalAndRemoteLookups(lookups);
  // Settled before any request is made, so an unsupported test or setting type fails without a
  // call to the service.
  ML_TRY(ApplyLocalEnrichments(ctx, local));
  if (remote.empty()) return Status::Ok();
  auto result = GetEnumerations(ctx, GetUniqueSections(remote));
  if (result.error) return result.error;
  return ApplyEnrichments(ctx, remote, result.envelope);
}

}  // namespace ml::enrichment
