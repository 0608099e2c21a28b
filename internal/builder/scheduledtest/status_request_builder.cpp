/*
 * Expands a list of test IDs and one on/off choice into items that all carry the same status. The
 * two status records are built once, on first use, and copied into each item, so later edits to an
 * item leave the shared ones alone.
 */
#include "internal/builder/scheduledtest/status_request_builder.h"

#include "internal/types/input_errors.h"

namespace ml::builder::scheduledtest {
namespace {

DomainStatus MakeStatus(int32_t id, const char* name) {
  DomainStatus status;
  status.Id = id;
  status.Name = std::string(name);
  return status;
}

}  // namespace

const DomainStatus& ActiveStatus() {
  static const DomainStatus active = MakeStatus(0, "Active");
  return active;
}

const DomainStatus& InactiveStatus() {
  static const DomainStatus inactive = MakeStatus(1, "Inactive");
  return inactive;
}

Result<std::vector<StatusItem>> testStatusRequestBuilderImpl::FromFlags(
    const flags::scheduledtest::TestStatusFlags& options, bool enable) const {
  const auto& ids = options.GetTestIDs();
  // An empty but present list passes this test and yields no items.
  if (!ids.has_value()) return types::NewInputError(nullptr, "Test IDs are required for status changes", false);
  std::vector<StatusItem> items;
  items.reserve(ids->size());
  for (types::Int id : *ids) {
    StatusItem item;
    item.Id = id;
    item.Status = enable ? ActiveStatus() : InactiveStatus();
    items.push_back(std::move(item));
  }
  return items;
}

std::shared_ptr<TestStatusRequestBuilder> NewTestStatusRequestBuilder() {
  return std::make_shared<testStatusRequestBuilderImpl>();
}

}  // namespace ml::builder::scheduledtest
