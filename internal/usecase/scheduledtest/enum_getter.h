// `test get-enums`: the service's enumeration lists.
#pragma once

#include <memory>
#include <string>

#include "internal/context/context.h"
#include "internal/errors/error.h"
#include "internal/flags/scheduledtest/get_enums_flags.h"
#include "internal/service/scheduledtest/service.h"

namespace ml::usecase::scheduledtest {

// Callers depend on this abstract type, while NewEnumGetter supplies the object behind it.
class EnumGetter {
 public:
  virtual ~EnumGetter() = default;
  // Options come by value, so the implementation works on its own copy and the caller's flags stay
  // as they were.
  virtual Result<std::string> ExecuteGet(const Context& ctx, flags::scheduledtest::TestGetEnumsFlags options) = 0;
};

class enumGetterImpl : public EnumGetter {
 public:
  // The service must not be null: ExecuteGet calls through it without a check.
  explicit enumGetterImpl(std::shared_ptr<service::scheduledtest::TestService> service)
      : service_(std::move(service)) {}
  Result<std::string> ExecuteGet(const Context& ctx, flags::scheduledtest::TestGetEnumsFlags options) override;

 private:
  // Shared ownership keeps the service alive as long as this object.
  std::shared_ptr<service::scheduledtest::TestService> service_;
};

std::shared_ptr<EnumGetter> NewEnumGetter(std::shared_ptr<service::scheduledtest::TestService> service);

}  // namespace ml::usecase::scheduledtest
