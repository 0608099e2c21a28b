// "Table" output: an indented key/value listing, two spaces per nesting level.
// Object entries come in key order (the values keep their members sorted).
#pragma once

#include <string>

#include "internal/output/formatter.h"

namespace ml::output {

class tableFormatter : public Formatter {
 public:
  // Both forms are the same and never fail.
  Status AppendDirect(const jsonx::Value& value, std::string& out) override;
  Status AppendCompact(const jsonx::Value& value, std::string& out) override;
  Status AppendDirectDom(jsonx::DomElement value, std::string& out) override;
  bool AppendDirectWritten(std::string_view written, std::string& out) override;
  bool WriteDirectWritten(std::string_view written, const jsonx::PieceWriter& write) override;
};

// The listing of `value` at the given nesting depth, appended to `out`, with
// every line ended by a line feed (null adds nothing).
void AppendTableValue(const jsonx::Value& value, int depth, std::string& out);
void AppendTableValue(jsonx::DomElement value, int depth, std::string& out);

}  // namespace ml::output
