// Builds each scheduled-test use case, fresh for one command, with its service,
// adapter, output processor and helpers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "internal/context/context.h"
#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/usecase/scheduledtest/creator.h"
#include "internal/usecase/scheduledtest/deleter.h"
#include "internal/usecase/scheduledtest/enum_getter.h"
#include "internal/usecase/scheduledtest/getter.h"
#include "internal/usecase/scheduledtest/status_patcher.h"
#include "internal/usecase/scheduledtest/updater.h"

namespace ml::componentfactory::scheduledtest {

using Fields = std::vector<std::string>;

// Returns an error, not a null pointer, when the output processor or the API client cannot be
// made. The same holds for the functions below.
Result<std::shared_ptr<usecase::scheduledtest::TestGetter>> NewTestGetter(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields);
// Format and fields configure the output processor inside the service; they do not choose which
// test is deleted.
Result<std::shared_ptr<usecase::scheduledtest::TestDeleter>> NewTestDeleter(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields);
// The enumeration getter is built on the same service as the test use cases, so it takes the same
// three arguments.
Result<std::shared_ptr<usecase::scheduledtest::EnumGetter>> NewEnumGetter(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields);
// The status request builder is supplied inside, so callers pass nothing extra for it.
Result<std::shared_ptr<usecase::scheduledtest::TestStatusPatcher>> NewTestStatusPatcher(const Context& ctx,
                                                                                        enums::FormatterType format,
                                                                                        const Fields& fields);
// The context matters twice here: it gives the result stream and the size ceiling for definition
// files. Set both up in it before calling.
Result<std::shared_ptr<usecase::scheduledtest::TestCreator>> NewTestCreator(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields);
// Unlike the creator, the updater receives no definition-file reader, enrichment or defaults from
// this factory; it works with the service alone.
Result<std::shared_ptr<usecase::scheduledtest::TestUpdater>> NewTestUpdater(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields);

}  // namespace ml::componentfactory::scheduledtest
