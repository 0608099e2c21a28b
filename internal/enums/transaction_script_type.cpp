/*
 * Keeps the script type names and their IDs in one table, from which the fixed error for an
 * invalid name also comes.
 */
#include "internal/enums/transaction_script_type.h"

namespace ml::enums {

const EnumTable& TransactionScriptType::Table() {
  // Built on the first call and kept afterwards, so the returned reference stays valid.
  static const EnumTable table("TransactionScriptType",
                               {
                                   {"Unknown", kUnknown},
                                   {"Javascript", kJavascript},
                                   {"Playwright", kPlaywright},
                               },
                               -1);
  return table;
}

Result<TransactionScriptType> ParseTransactionScriptType(std::string_view text) {
  return ParseEnum<TransactionScriptType>(text);
}

const Error& ErrTransactionScriptTypeInvalid() { return TransactionScriptType::Table().InvalidError(); }

}  // namespace ml::enums
