#include "internal/output/formatter.h"

#include "internal/jsonx/marshaler.h"
#include "internal/output/json_formatter.h"
#include "internal/output/table_formatter.h"

namespace ml::output {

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
