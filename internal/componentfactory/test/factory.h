// Builds each scheduled-test use case, fresh for one command, with its service,
// adapter, output processor and helpers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "internal/context/context.h"
#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/usecase/test/enum_getter.h"
#include "internal/usecase/test/test_creator.h"
#include "internal/usecase/test/test_deleter.h"
#include "internal/usecase/test/test_getter.h"
#include "internal/usecase/test/test_status_patcher.h"
#include "internal/usecase/test/test_updater.h"

namespace ml::componentfactory::test {

using Fields = std::vector<std::string>;

// The format and the fields go to the output processor, the context to the client. An error means
// that one of these two could not be built; no request has been asked of the service by then.
Result<std::shared_ptr<usecase::test::TestGetter>> NewTestGetter(const Context& ctx, enums::FormatterType format,
                                                                 const Fields& fields);
Result<std::shared_ptr<usecase::test::TestDeleter>> NewTestDeleter(const Context& ctx, enums::FormatterType format,
                                                                   const Fields& fields);
// Goes through the same test service as the getter, so it needs the same context and can fail in
// the same way.
Result<std::shared_ptr<usecase::test::EnumGetter>> NewEnumGetter(const Context& ctx, enums::FormatterType format,
                                                                 const Fields& fields);
// Adds a status request builder to the service; the new status is not an argument here.
Result<std::shared_ptr<usecase::test::TestStatusPatcher>> NewTestStatusPatcher(const Context& ctx,
                                                                               enums::FormatterType format,
                                                                               const Fields& fields);
// Adds file reading, name lookup and the standard defaults, with the lookups sharing the client of
// the service.
Result<std::shared_ptr<usecase::test::TestCreator>> NewTestCreator(const Context& ctx, enums::FormatterType format,
                                                                   const Fields& fields);
// Takes the service alone, without the enricher and defaulter that the creator gets.
Result<std::shared_ptr<usecase::test::TestUpdater>> NewTestUpdater(const Context& ctx, enums::FormatterType format,
                                                                   const Fields& fields);

}  // namespace ml::componentfactory::test
