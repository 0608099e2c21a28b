// A recording stand-in for the scheduled-test adapter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/api/scheduledtest/client.h"

namespace ml::testing_support {

// Each override records its call, then returns a prepared or default answer together with the
// shared error. Tests set the public fields before the code under test runs and read the records
// afterwards. No arguments are checked here, so the tests have to do that.
class FakeTestClient : public api::scheduledtest::TestClient {
 public:
  using EnumerationResponse = api::scheduledtest::EnumerationResponse;

  api::scheduledtest::CallResult<api::scheduledtest::GetTestsResponse> GetTestByIDs(const Context&,
                                                                                    const std::string& ids) override {
    // The ID text is appended unchanged, so a request for "1,2" is recorded as "GetTestByIDs 1,2".
    calls.push_back("GetTestByIDs " + ids);
    return {get_answer, error};
  }
  api::scheduledtest::CallResult<api::scheduledtest::DeleteResponse> DeleteTest(const Context&,
                                                                                const std::string& ids) override {
    calls.push_back("DeleteTest " + ids);
    return {api::scheduledtest::DeleteResponse{}, error};
  }
  api::scheduledtest::CallResult<api::scheduledtest::StatusResponse> PatchTestStatus(
      const Context&, const std::vector<api::scheduledtest::StatusItem>& items) override {
    calls.push_back("PatchTestStatus");
    // Overwritten on each call, so only the items of the latest one can be read back.
    status_items = items;
    return {api::scheduledtest::StatusResponse{}, error};
  }
  api::scheduledtest::CallResult<EnumerationResponse> GetEnumerations(
      const Context&, const std::vector<api::scheduledtest::EnumerationSection>& sections) override {
    std::vector<std::string> names;
    for (const auto& s : sections) names.push_back(s.Get());
    // One inner list is kept per call, so a test can check both how often enumerations were
    // fetched and which sections each fetch named.
    enumeration_calls.push_back(names);
    calls.push_back("GetEnumerations");
    return {enumeration_answer, error};
  }
  api::scheduledtest::CallResult<api::scheduledtest::TestPostResponse> CreateTest(
      const Context&, api::scheduledtest::TestDefinition definition) override {
    calls.push_back("CreateTest");
    created = definition;
    return {api::scheduledtest::TestPostResponse{}, error};
  }
  api::scheduledtest::CallResult<api::scheduledtest::TestPostResponse> UpdateTest(
      const Context&, int64_t test_id, const std::vector<api::scheduledtest::PatchOperation>& operations) override {
    // Only the test ID goes into the record, for example "UpdateTest 3". The operations are kept
    // apart in patch, where the next update replaces them.
    calls.push_back("UpdateTest " + std::to_string(test_id));
    patch = operations;
    return {api::scheduledtest::TestPostResponse{}, error};
  }

  // Answer with these sections: (name, [(id, name)]); an absent id is null.
  void AnswerSections(
      const std::vector<std::pair<std::string, std::vector<std::pair<std::optional<int32_t>, std::string>>>>&
          sections) {
    // A default envelope has no data, which is how the enrichment tests provoke "enumeration data
    // not available". This helper fills it in.
    EnumerationResponse envelope;
    envelope.Completed = true;
    apiclient::MarrowlakeTarnwickRESTCommonResponseV20EnumerationResponse data;
    // Makes the list present even when no sections are passed, so an empty reply differs from one
    // without a list.
    data.Sections.emplace();
    for (const auto& [name, entries] : sections) {
      apiclient::MarrowlakeTarnwickRESTCommonResponseV20EnumerationDetailResponse detail;
      detail.Section.Set(name);
      detail.Enumeration.emplace();
      for (const auto& [id, entry_name] : entries) {
        apiclient::MarrowlakeTarnwickViewModelsEnumLookupModel1SystemNullable1SystemInt32 entry;
        // Tests whether an ID was given, not its value, so {0, "Active"} is answered with a real 0
        // and not with null.
        if (id) {
          entry.Id.Set(*id);
        } else {
          entry.Id.SetNull();
        }
        entry.Name.Set(entry_name);
        detail.Enumeration->push_back(entry);
      }
      data.Sections->push_back(detail);
    }
    envelope.Data = data;
    // The answer stays in place after a fetch, so repeated calls get the same one until it is
    // replaced.
    enumeration_answer = envelope;
  }

  // Holds the calls of all methods in the order they came, so an empty list proves that the client
  // was not used.
  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> enumeration_calls;
  std::vector<api::scheduledtest::StatusItem> status_items;
  std::optional<api::scheduledtest::TestDefinition> created;
  std::vector<api::scheduledtest::PatchOperation> patch;
  std::optional<api::scheduledtest::GetTestsResponse> get_answer;
  std::optional<EnumerationResponse> enumeration_answer;
  // Shared by all methods. A call that returns it is still recorded, so failing calls count as
  // well.
  Error error;
};

}  // namespace ml::testing_support
