#include "internal/output/formatter.h"

#include "internal/jsonx/from_dom.h"
#include "internal/jsonx/marshaler.h"
#include "internal/output/json_formatter.h"
#include "internal/output/table_formatter.h"

namespace ml::output {

Status Formatter::AppendDirectDom(jsonx::DomElement value, std::string& out) {
  return AppendDirect(jsonx::FromDom(value), out);
}

bool Formatter::AppendDirectWritten(std::string_view, std::string&) { return false; }

bool Formatter::WriteDirectWritten(std::string_view, const jsonx::PieceWriter&) { return false; }

Result<std::string> Formatter::FormatDirect(const jsonx::Value& value) {
  std::string out;
  ML_TRY(AppendDirect(value, out));
  return out;
}

Result<std::string> Formatter::FormatCompact(const jsonx::Value& value) {
  std::string out;
  ML_TRY(AppendCompact(value, out));
  return out;
}

Result<std::shared_ptr<Formatter>> formatterFactoryImpl::CreateFormatter(enums::FormatterType format) {
  switch (format.Get()) {
    case enums::FormatterType::kJSON:
      return std::shared_ptr<Formatter>(std::make_shared<jsonFormatter>(jsonx::NewDefaultJSONMarshaler()));
    case enums::FormatterType::kTable:
      return std::shared_ptr<Formatter>(std::make_shared<tableFormatter>());
    default:
      return Error::New("unsupported format");
  }
}

std::shared_ptr<FormatterFactory> NewFormatterFactory() { return std::make_shared<formatterFactoryImpl>(); }

}  // namespace ml::output
