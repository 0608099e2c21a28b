// Turns the IDs of `test enable` / `test disable` into status-change items.
#pragma once

#include <memory>
#include <vector>

#include "apiclient/models.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/status_flags.h"

namespace ml::builder::scheduledtest {

using StatusItem = apiclient::MarrowlakeTarnwickRESTCommonResponseV31TestTestStatusAPIModel;
using DomainStatus = apiclient::MarrowlakeTarnwickEnumsDomainStatus;

// Shared by every status-change item.
const DomainStatus& ActiveStatus();
const DomainStatus& InactiveStatus();

class TestStatusRequestBuilder {
 public:
  virtual ~TestStatusRequestBuilder() = default;
  // One item per ID, in order; absent IDs are an input error.
  virtual Result<std::vector<StatusItem>> FromFlags(const flags::scheduledtest::TestStatusFlags& options,
                                                    bool enable) const = 0;
};

class testStatusRequestBuilderImpl : public TestStatusRequestBuilder {
 public:
  Result<std::vector<StatusItem>> FromFlags(const flags::scheduledtest::TestStatusFlags& options,
                                            bool enable) const override;
};

std::shared_ptr<TestStatusRequestBuilder> NewTestStatusRequestBuilder();

}  // namespace ml::builder::scheduledtest
