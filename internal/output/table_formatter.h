// "Table" output: an indented key/value listing, two spaces per nesting level,
// made from written text (jsonx/written_scanner.h). Object entries come in
// key order, as the text holds them.
#pragma once

#include <string>
#include <string_view>

#include "internal/output/formatter.h"

namespace ml::output {

class tableFormatter : public Formatter {
 public:
  // Both forms are the same and never fail for written text.
  Status FormatDirect(std::string_view written, const jsonx::PieceWriter& write) override;
  Status FormatCompact(std::string_view written, std::string& out) override;
};

}  // namespace ml::output
