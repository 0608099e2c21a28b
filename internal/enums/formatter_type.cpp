/*
 * Maps output format names to the program's own numbers through one shared table.
 */
#include "internal/enums/formatter_type.h"

namespace ml::enums {

const EnumTable& FormatterType::Table() {
  static const EnumTable table("FormatterType",
                               {
                                   {"Unknown", kUnknown},
                                   {"JSON", kJSON},
                                   {"Table", kTable},
                               },
                               0);
  return table;
}

Result<FormatterType> ParseFormatterType(std::string_view text) { return ParseEnum<FormatterType>(text); }

const Error& ErrFormatterTypeInvalid() { return FormatterType::Table().InvalidError(); }

}  // namespace ml::enums
