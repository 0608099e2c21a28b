/*
 * Supplies shell completion with the names an option accepts, chosen by the C++ type of the
 * option's value and not by the option's name. EnumNames is the resolver handed to the completion
 * code; it tries one known type after another until one matches. An option of any other type
 * yields an empty list.
 */
#include "cmd/completion_values.h"

#include <mutex>
#include <string>
#include <vector>

#include "internal/api/scheduledtest/enumeration_section.h"
#include "internal/cli/completion.h"
#include "internal/enums/authentication_type.h"
#include "internal/enums/formatter_type.h"
#include "internal/enums/monitor_type.h"
#include "internal/enums/setting_type.h"
#include "internal/enums/status_type.h"
#include "internal/enums/test_type.h"
#include "internal/enums/transaction_script_type.h"
#include "internal/flags/option_values.h"

namespace ml::cmd {
namespace {

// Member names a user would type; the Unknown member is never a useful choice.
template <class E>
bool NamesOf(const cli::OptionValue* value, std::vector<std::string>* names) {
  // The cast is only a type test; the option's current value plays no part. False tells EnumNames
  // to try the next type.
  if (dynamic_cast<const flags::ParsableValue<E>*>(value) == nullptr) return false;
  for (const std::string& name : E::Table().KnownNames()) {
    if (name != "Unknown") names->push_back(name);
  }
  return true;
}

// Lists of enumeration sections (--sections): the 44 names the service knows.
bool SectionNamesOf(const cli::OptionValue* value, std::vector<std::string>* names) {
  if (dynamic_cast<const flags::ParsableSliceValue<api::scheduledtest::EnumerationSection>*>(value) == nullptr) {
    return false;
  }
  for (const auto& section : api::scheduledtest::AllEnumerationSections()) names->push_back(section.String());
  return true;
}

std::vector<std::string> EnumNames(const cli::OptionValue& value) {
  // The casts look at the inner value, so unwrapping comes first. The || chain below stops at the
  // first match, which keeps names of two types from mixing.
  const cli::OptionValue* inner = flags::Unwrap(&value);
  std::vector<std::string> names;
  (void)(NamesOf<enums::TestType>(inner, &names) || NamesOf<enums::MonitorType>(inner, &names) ||
         NamesOf<enums::StatusType>(inner, &names) || NamesOf<enums::AuthenticationType>(inner, &names) ||
         NamesOf<enums::TransactionScriptType>(inner, &names) || NamesOf<enums::FormatterType>(inner, &names) ||
         NamesOf<enums::SettingType>(inner, &names) || SectionNamesOf(inner, &names));
  return names;
}

}  // namespace

void registerEnumCompletions() {
  static std::once_flag once;
  // NewRootCommand calls this for each root it builds; the once flag keeps a second root from
  // adding the same resolver again.
  std::call_once(once, [] { cli::AddCompletionResolver(EnumNames); });
}

}  // namespace ml::cmd
