// Formatters turn a generic JSON value into the text the command prints.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/jsonx/dom.h"
#include "internal/jsonx/reindent.h"
#include "internal/jsonx/value.h"

namespace ml::output {

class Formatter {
 public:
  virtual ~Formatter() = default;

  // The Append forms write straight into the caller's buffer, so a large
  // answer is rendered once without intermediate copies. On failure `out` is
  // left as it was.
  // Direct: a value shown on its own.
  virtual Status AppendDirect(const jsonx::Value& value, std::string& out) = 0;
  // Compact: one value of several that are printed one per line.
  virtual Status AppendCompact(const jsonx::Value& value, std::string& out) = 0;
  // Direct, from a parsed answer whose keys are ordered (jsonx::HasOrderedKeys):
  // the same text as AppendDirect of its generic values. By default it is
  // converted to them; the formatters render it as it is.
  virtual Status AppendDirectDom(jsonx::DomElement value, std::string& out);
  // Direct, from the compact text the model writers produced, without parsing
  // it; false when the formatter cannot vouch for the same text as
  // AppendDirectDom of the parsed text (nothing is appended then).
  virtual bool AppendDirectWritten(std::string_view written, std::string& out);
  // The same, handed to `write` in pieces as it is produced; false, with
  // nothing written, when the formatter cannot vouch for the text.
  virtual bool WriteDirectWritten(std::string_view written, const jsonx::PieceWriter& write);

  Result<std::string> FormatDirect(const jsonx::Value& value);
  Result<std::string> FormatCompact(const jsonx::Value& value);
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
