// The language of a test script: the service's own IDs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/enums/enum_base.h"

namespace ml::enums {

class TransactionScriptType : public EnumBase<TransactionScriptType> {
 public:
  static constexpr int kUnknown = -1;
  static constexpr int kJavascript = 2;
  static constexpr int kPlaywright = 3;
  // Script types the service knows and this program refuses; no name of the
  // option stands for them.
  static constexpr int kSelenium = 1;
  static constexpr int kPuppeteer = 4;
  static constexpr const char* kQualifiedName = "enums.TransactionScriptType";

  constexpr TransactionScriptType(int value = 0)
      : EnumBase(value) {}  // NOLINT: plain ints convert, as the IDs do on the wire
  static const EnumTable& Table();
};

Result<TransactionScriptType> ParseTransactionScriptType(std::string_view text);
// The fixed error every invalid TransactionScriptType name wraps (see IsFixedError).
const Error& ErrTransactionScriptTypeInvalid();

}  // namespace ml::enums
