// Sends one scheduled-test call through the adapter and turns the answer into
// the command's output text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "internal/api/scheduledtest/client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/output/output_processor.h"
#include "internal/types/int.h"
#include "internal/validation/scheduledtest/validator.h"

namespace ml::service::scheduledtest {

using api::scheduledtest::EnumerationSection;
using api::scheduledtest::PatchOperation;
using api::scheduledtest::StatusItem;
using api::scheduledtest::TestDefinition;

// What the commands depend on, so that they need not know the client, processor or validator
// behind it. Each call gives either the finished output text or the error that stopped it.
class TestService {
 public:
  virtual ~TestService() = default;
  // `test_ids` goes to the client as the one string it is; the implementation neither splits nor
  // checks it.
  virtual Result<std::string> GetTestByIDs(const Context& ctx, const std::string& test_ids) = 0;
  virtual Result<std::string> DeleteTests(const Context& ctx, const std::string& test_ids) = 0;
  virtual Result<std::string> GetEnumerations(const Context& ctx, const std::vector<EnumerationSection>& sections) = 0;
  // Each item carries its own test and status, so one call can give different tests different
  // statuses.
  virtual Result<std::string> StatusPatchTests(const Context& ctx, const std::vector<StatusItem>& items) = 0;
  // The operations are sent without a check by the validator, unlike the definition in CreateTest.
  virtual Result<std::string> UpdateTest(const Context& ctx, types::Int test_id,
                                         const std::vector<PatchOperation>& operations) = 0;
  // Validates first; nothing is sent when the definition is rejected.
  virtual Result<std::string> CreateTest(const Context& ctx, TestDefinition definition) = 0;
};

// Holds nothing but its three collaborators and keeps no result between calls, so the calls may be
// made in any order.
class testServiceImpl : public TestService {
 public:
  testServiceImpl(std::shared_ptr<api::scheduledtest::TestClient> client,
                  std::shared_ptr<output::OutputProcessor> processor,
                  std::shared_ptr<validation::scheduledtest::TestValidator> validator)
      : client_(std::move(client)), processor_(std::move(processor)), validator_(std::move(validator)) {}

  Result<std::string> GetTestByIDs(const Context& ctx, const std::string& test_ids) override;
  Result<std::string> DeleteTests(const Context& ctx, const std::string& test_ids) override;
  Result<std::string> GetEnumerations(const Context& ctx, const std::vector<EnumerationSection>& sections) override;
  Result<std::string> StatusPatchTests(const Context& ctx, const std::vector<StatusItem>& items) override;
  Result<std::string> UpdateTest(const Context& ctx, types::Int test_id,
                                 const std::vector<PatchOperation>& operations) override;
  // Takes the definition by value because it is moved into the client call once it has passed
  // validation.
  Result<std::string> CreateTest(const Context& ctx, TestDefinition definition) override;

 private:
  // The shared last step of the calls above. T is deduced from the client's answer type. The
  // result is taken as an rvalue because its envelope and written parts are moved out, so it must
  // not be used afterwards. The body is in the .cpp file, which is enough while only the methods
  // there use it.
  template <class T>
  Result<std::string> Format(api::scheduledtest::CallResult<T>&& result);

  std::shared_ptr<api::scheduledtest::TestClient> client_;
  std::shared_ptr<output::OutputProcessor> processor_;
  // Used by CreateTest alone.
  std::shared_ptr<validation::scheduledtest::TestValidator> validator_;
};

// The order here is client, processor, validator, the same as in the constructor. The service
// shares ownership of all three, so they live at least as long as it does.
std::shared_ptr<TestService> NewTestService(std::shared_ptr<api::scheduledtest::TestClient> client,
                                            std::shared_ptr<output::OutputProcessor> processor,
                                            std::shared_ptr<validation::scheduledtest::TestValidator> validator);

}  // namespace ml::service::scheduledtest
