// A recording stand-in for the scheduled-test adapter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "internal/api/test/test_client.h"
#include "internal/enums/enumeration_service.h"

namespace ml::testing_support {

class FakeTestClient : public api::test::TestClient {
 public:
  using EnumerationResponse = api::test::EnumerationResponse;

  api::test::CallResult<api::test::GetTestsResponse> GetTestByIDs(const Context&, const std::string& ids) override {
    calls.push_back("GetTestByIDs " + ids);
    return {get_answer, error};
  }
  api::test::CallResult<api::test::DeleteResponse> DeleteTest(const Context&, const std::string& ids) override {
    calls.push_back("DeleteTest " + ids);
    return {api::test::DeleteResponse{}, error};
  }
  api::test::CallResult<api::test::StatusResponse> PatchTestStatus(
      const Context&, const std::vector<api::test::StatusItem>& items) override {
    calls.push_back("PatchTestStatus");
    status_items = items;
    return {api::test::StatusResponse{}, error};
  }
  api::test::CallResult<EnumerationResponse> GetEnumerations(
      const Context&, const std::vector<api::test::EnumerationSection>& sections) override {
    std::vector<std::string> names;
    for (const auto& s : sections) names.push_back(s.Get());
    enumeration_calls.push_back(names);
    calls.push_back("GetEnumerations");
    return {enumeration_answer, error};
  }
  api::test::CallResult<api::test::TestPostResponse> CreateTest(const Context&,
                                                                api::test::TestDefinition definition) override {
    calls.push_back("CreateTest");
    created = definition;
    return {api::test::TestPostResponse{}, error};
  }
  api::test::CallResult<api::test::TestPostResponse> UpdateTest(
      const Context&, int64_t test_id, const std::vector<api::test::PatchOperation>& operations) override {
    calls.push_back("UpdateTest " + std::to_string(test_id));
    patch = operations;
    return {api::test::TestPostResponse{}, error};
  }

  // Answer with these sections: (name, [(id, name)]); an absent id is null.
  void AnswerSections(
      const std::vector<std::pair<std::string, std::vector<std::pair<std::optional<int32_t>, std::string>>>>&
          sections) {
    EnumerationResponse envelope;
    envelope.Completed = true;
    apiclient::MarrowlakeTarnwickRESTCommonResponseV20EnumerationResponse data;
    data.Sections.emplace();
    for (const auto& [name, entries] : sections) {
      apiclient::MarrowlakeTarnwickRESTCommonResponseV20EnumerationDetailResponse detail;
      detail.Section.Set(name);
      detail.Enumeration.emplace();
      for (const auto& [id, entry_name] : entries) {
        enums::EnumerationEntry entry;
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
    enumeration_answer = envelope;
  }

  std::vector<std::string> calls;
  std::vector<std::vector<std::string>> enumeration_calls;
  std::vector<api::test::StatusItem> status_items;
  std::optional<api::test::TestDefinition> created;
  std::vector<api::test::PatchOperation> patch;
  std::optional<api::test::GetTestsResponse> get_answer;
  std::optional<EnumerationResponse> enumeration_answer;
  Error error;
};

}  // namespace ml::testing_support
