#include "internal/output/json_formatter.h"

#include "internal/fmtx/sprintf.h"

namespace ml::output {

Status jsonFormatter::AppendDirect(const jsonx::Value& value, std::string& out) {
  const size_t start = out.size();
  Status status = marshaler_->MarshalIndentTo(value, "", "  ", out);
  if (!status.ok()) {
    out.resize(start);
    return fmtx::Wrapf("failed to marshal JSON: %w", status.error());
  }
  return Status::Ok();
}

Status jsonFormatter::AppendDirectDom(jsonx::DomElement value, std::string& out) {
  const size_t start = out.size();
  Status status = marshaler_->MarshalIndentDomTo(value, "", "  ", out);
  if (!status.ok()) {
    out.resize(start);
    return fmtx::Wrapf("failed to marshal JSON: %w", status.error());
  }
  return Status::Ok();
}

bool jsonFormatter::AppendDirectWritten(std::string_view written, std::string& out) {
  return marshaler_->MarshalIndentWrittenTo(written, "", "  ", out);
}

bool jsonFormatter::WriteDirectWritten(std::string_view written, const jsonx::PieceWriter& write) {
  return marshaler_->MarshalIndentWrittenPieces(written, "", "  ", write);
}

Status jsonFormatter::AppendCompact(const jsonx::Value& value, std::string& out) {
  const size_t start = out.size();
  Status status = marshaler_->MarshalTo(value, out);
  if (!status.ok()) {
    out.resize(start);
    return fmtx::Wrapf("failed to marshal compact JSON: %w", status.error());
  }
  return Status::Ok();
}

}  // namespace ml::output
