// JSON output: indented with two spaces on its own, compact as one of several.
#pragma once

#include <memory>
#include <string>

#include "internal/jsonx/marshaler.h"
#include "internal/output/formatter.h"

namespace ml::output {

class jsonFormatter : public Formatter {
 public:
  explicit jsonFormatter(std::shared_ptr<jsonx::Marshaler> marshaler) : marshaler_(std::move(marshaler)) {}

  Status FormatDirect(std::string_view written, const jsonx::PieceWriter& write) override;
  Status FormatCompact(std::string_view written, std::string& out) override;

 private:
  std::shared_ptr<jsonx::Marshaler> marshaler_;
};

}  // namespace ml::output
