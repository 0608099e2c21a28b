// The JSON writer behind an interface, so that the output formatter can be
// handed a different writer (in tests, one that fails). Its input is written
// text (jsonx/written_scanner.h), as every renderer's is: text the writers
// made or a check passed, which is not checked again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/written_json.h"

namespace ml::jsonx {

class Marshaler {
 public:
  virtual ~Marshaler() = default;

  // Compact JSON appended to `out`; on failure `out` may hold a partial
  // value, which the caller discards.
  virtual Status MarshalTo(std::string_view written, std::string& out) = 0;
  // Indented JSON handed to `write` in pieces as it is made.
  virtual Status MarshalIndentTo(std::string_view written, std::string_view prefix, std::string_view indent,
                                 const PieceWriter& write) = 0;

  Result<std::string> Marshal(std::string_view written);
  Result<std::string> MarshalIndent(std::string_view written, std::string_view prefix, std::string_view indent);
};

// The output's JSON: every number printed as the double it reads as.
class defaultJSONMarshaler : public Marshaler {
 public:
  Status MarshalTo(std::string_view written, std::string& out) override;
  Status MarshalIndentTo(std::string_view written, std::string_view prefix, std::string_view indent,
                         const PieceWriter& write) override;
};

std::shared_ptr<Marshaler> NewDefaultJSONMarshaler();

}  // namespace ml::jsonx
