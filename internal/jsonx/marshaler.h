// The JSON writer behind an interface, so that the output formatter can be
// handed a different writer (in tests, one that fails).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/jsonx/dom.h"
#include "internal/jsonx/reindent.h"
#include "internal/jsonx/value.h"

namespace ml::jsonx {

class Marshaler {
 public:
  virtual ~Marshaler() = default;

  // Append to `out`; on failure `out` may hold a partial value, which the
  // caller discards.
  virtual Status MarshalTo(const Value& value, std::string& out) = 0;
  virtual Status MarshalIndentTo(const Value& value, std::string_view prefix, std::string_view indent,
                                 std::string& out) = 0;
  // A parsed answer written without a tree of generic values; by default it is
  // converted to one, so that a writer need only handle generic values.
  virtual Status MarshalIndentDomTo(DomElement value, std::string_view prefix, std::string_view indent,
                                    std::string& out);
  // Indents text this program's writers produced, when the result is the same
  // as MarshalIndentDomTo of the parsed text; false when it cannot (nothing is
  // appended then). By default it never does.
  virtual bool MarshalIndentWrittenTo(std::string_view written, std::string_view prefix, std::string_view indent,
                                      std::string& out);
  // The same, handed to `write` in pieces as it is produced; false, with
  // nothing written, when it cannot vouch for the text. By default it never does.
  virtual bool MarshalIndentWrittenPieces(std::string_view written, std::string_view prefix, std::string_view indent,
                                          const PieceWriter& write);

  Result<std::string> Marshal(const Value& value);
  Result<std::string> MarshalIndent(const Value& value, std::string_view prefix, std::string_view indent);
};

class defaultJSONMarshaler : public Marshaler {
 public:
  Status MarshalTo(const Value& value, std::string& out) override;
  Status MarshalIndentTo(const Value& value, std::string_view prefix, std::string_view indent,
                         std::string& out) override;
  Status MarshalIndentDomTo(DomElement value, std::string_view prefix, std::string_view indent,
                            std::string& out) override;
  bool MarshalIndentWrittenTo(std::string_view written, std::string_view prefix, std::string_view indent,
                              std::string& out) override;
  bool MarshalIndentWrittenPieces(std::string_view written, std::string_view prefix, std::string_view indent,
                                  const PieceWriter& write) override;
};

std::shared_ptr<Marshaler> NewDefaultJSONMarshaler();

}  // namespace ml::jsonx
