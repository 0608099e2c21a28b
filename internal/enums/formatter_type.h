// The output format; the program's own numbering, so Unknown is 0 here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/enum_base.h"

namespace ml::enums {

class FormatterType : public EnumBase<FormatterType> {
 public:
  static constexpr int kUnknown = 0;
  static constexpr int kJSON = 1;
  static constexpr int kTable = 2;
  static constexpr const char* kQualifiedName = "enums.FormatterType";

  constexpr FormatterType(int value = 0) : EnumBase(value) {}  // NOLINT: plain ints convert, as the IDs do on the wire
  static const EnumTable& Table();
};

Result<FormatterType> ParseFormatterType(std::string_view text);
// The fixed error every invalid FormatterType name wraps (see IsFixedError).
const Error& ErrFormatterTypeInvalid();

}  // namespace ml::enums
