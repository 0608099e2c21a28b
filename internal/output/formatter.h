// Formatters turn written text (jsonx/written_scanner.h) into the text the
// command prints. The output processor hands them only text its writers made
// or a check passed, which they do not check again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/jsonx/written_json.h"

namespace ml::output {

class Formatter {
 public:
  virtual ~Formatter() = default;

  // A value shown on its own, handed to `write` in pieces as it is made, so
  // that a large answer is never held whole a second time.
  virtual Status FormatDirect(std::string_view written, const jsonx::PieceWriter& write) = 0;
  // One value of several that are printed one per line, appended to `out`;
  // on failure `out` is left as it was.
  virtual Status FormatCompact(std::string_view written, std::string& out) = 0;
};

class FormatterFactory {
 public:
  virtual ~FormatterFactory() = default;
  virtual Result<std::shared_ptr<Formatter>> CreateFormatter(enums::FormatterType format) = 0;
};

class formatterFactoryImpl : public FormatterFactory {
 public:
  Result<std::shared_ptr<Formatter>> CreateFormatter(enums::FormatterType format) override;
};

std::shared_ptr<FormatterFactory> NewFormatterFactory();

}  // namespace ml::output
