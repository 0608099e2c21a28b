// Fills the service's IDs into the identity objects of an instant-test
// request that carry only a name.
#pragma once

#include <memory>

#include "apiclient/models.h"
#include "internal/api/scheduledtest/client.h"
#include "internal/context/context.h"
#include "internal/errors/error.h"

namespace ml::enrichment::instanttest {

using FullInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonResponseV25InstantTestInstantTestAPIModel;
using ScheduledInstantTestRequest = apiclient::MarrowlakeTarnwickRESTCommonRequestsV20InstantTestPostRequest;

class InstantTestRequestEnricher {
 public:
  virtual ~InstantTestRequestEnricher() = default;
  // Both change the request in place; a null request is left alone.
  virtual Status EnrichFullRequest(const Context& ctx, FullInstantTestRequest* request) = 0;
  virtual Status EnrichScheduledRequest(const Context& ctx, ScheduledInstantTestRequest* request) = 0;
};

// The names are looked up through the scheduled-test adapter.
std::shared_ptr<InstantTestRequestEnricher> NewInstantTestRequestEnricher(
    std::shared_ptr<api::scheduledtest::TestClient> client);

}  // namespace ml::enrichment::instanttest
