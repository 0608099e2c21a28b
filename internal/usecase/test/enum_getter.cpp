/*
 * Picks the sections to query, those asked for or the complete set by default, and passes the
 * service's enumerations back as they come.
 */
#include "internal/usecase/test/enum_getter.h"

#include "internal/log/logger.h"

namespace ml::usecase::test {

Result<std::string> enumGetterImpl::ExecuteGet(const Context& ctx, flags::test::TestGetEnumsFlags options) {
  log::Trace("Executing enumerations get");
  std::vector<api::test::EnumerationSection> sections;
  // The order matters: the list may be dereferenced only once has_value() holds. An empty list is
  // treated like a missing one.
  if (options.Sections.has_value() && !options.Sections->empty()) {
    sections = *options.Sections;
  } else {
    sections = api::test::AllEnumerationSections();
  }
  log::Debug("Get enumerations for sections: %+v", sections);
  return service_->GetEnumerations(ctx, sections);
}

std::shared_ptr<EnumGetter> NewEnumGetter(std::shared_ptr<service::test::TestService> service) {
  return std::make_shared<enumGetterImpl>(std::move(service));
}

}  // namespace ml::usecase::test
