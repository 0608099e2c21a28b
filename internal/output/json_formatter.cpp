#include "internal/output/json_formatter.h"

#include "internal/fmtx/sprintf.h"

namespace ml::output {

Status jsonFormatter::FormatDirect(std::string_view written, const jsonx::PieceWriter& write) {
  Status status = marshaler_->MarshalIndentTo(written, "", "  ", write);
  if (!status.ok()) return fmtx::Wrapf("failed to marshal JSON: %w", status.error());
  return Status::Ok();
}

Status jsonFormatter::FormatCompact(std::string_view written, std::string& out) {
  const size_t start = out.size();
  Status status = marshaler_->MarshalTo(written, out);
  if (!status.ok()) {
    out.resize(start);
    return fmtx::Wrapf("failed to marshal compact JSON: %w", status.error());
  }
  return Status::Ok();
}

}  // namespace ml::output
