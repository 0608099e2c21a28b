// The service calls of `test export`, `test plan` and `test apply`, each
// retried while it fails for a passing reason, with the tests handed back as
// generic JSON written by the test model (so that number forms and key order
// are the model's, whatever the service sent).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "internal/api/scheduledtest/sync_client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/jsonx/value.h"
#include "internal/service/testsascode/retrying_call.h"

namespace ml::service::testsascode {

using api::scheduledtest::PatchOperation;
using api::scheduledtest::TestDefinition;

class TestSyncService {
 public:
  virtual ~TestSyncService() = default;
  // The tests the service has among `ids`, by ID; the missing ones are left
  // out. As few GETs as the path length allows (one for any usual folder).
  virtual Result<std::map<int64_t, jsonx::Value>> GetTests(const Context& ctx, const std::vector<int64_t>& ids) = 0;
  // The test as stored.
  virtual Result<jsonx::Value> CreateTest(const Context& ctx, const TestDefinition& definition) = 0;
  virtual Result<jsonx::Value> UpdateTest(const Context& ctx, int64_t test_id,
                                          const std::vector<PatchOperation>& operations) = 0;
  // `status` is the identity object of the new status.
  virtual Status ChangeStatus(const Context& ctx, int64_t test_id, const jsonx::Value& status) = 0;
  virtual Status DeleteTests(const Context& ctx, const std::vector<int64_t>& ids) = 0;
};

// `longest_ids_text` bounds the comma-separated IDs of one GET.
std::shared_ptr<TestSyncService> NewTestSyncService(std::shared_ptr<api::scheduledtest::TestSyncClient> client,
                                                    RetryParts retry, size_t longest_ids_text = 1500);

// The test model's written form of a test, read back as generic JSON.
Result<jsonx::Value> TestAsJSON(const TestDefinition& test);

// The comma-separated ID lists of the GETs for `ids`, none longer than the bound.
std::vector<std::string> SplitIDs(const std::vector<int64_t>& ids, size_t longest_ids_text);

}  // namespace ml::service::testsascode
