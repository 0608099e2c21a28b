/*
 * Settles which enumeration sections to ask for, the caller's list or the full set, and returns
 * the service's answer unchanged.
 */
#include "internal/usecase/scheduledtest/enum_getter.h"

#include "internal/log/logger.h"

namespace ml::usecase::scheduledtest {

Result<std::string> enumGetterImpl::ExecuteGet(const Context& ctx, flags::scheduledtest::TestGetEnumsFlags options) {
  log::Trace("Executing enumerations get");
  std::vector<api::scheduledtest::EnumerationSection> sections;
  // An absent list and a present but empty one both take the else branch; has_value() comes first
  // because the dereference needs a value.
  if (options.Sections.has_value() && !options.Sections->empty()) {
    sections = *options.Sections;
  } else {
    sections = api::scheduledtest::AllEnumerationSections();
  }
  log::Debug("Get enumerations for sections: %+v", sections);
  return service_->GetEnumerations(ctx, sections);
}

std::shared_ptr<EnumGetter> NewEnumGetter(std::shared_ptr<service::scheduledtest::TestService> service) {
  return std::make_shared<enumGetterImpl>(std::move(service));
}

}  // namespace ml::usecase::scheduledtest
