// Builds the use cases of `test export`, `test plan` and `test apply` on
// demand, each with its own fresh components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "internal/context/context.h"
#include "internal/enums/formatter_type.h"
#include "internal/errors/error.h"
#include "internal/usecase/testsascode/applier.h"
#include "internal/usecase/testsascode/exporter.h"
#include "internal/usecase/testsascode/planner.h"

namespace ml::componentfactory::testsascode {

using Fields = std::vector<std::string>;

// Needs the output and the sync service. An error means that the output processor or the client
// could not be built.
Result<std::shared_ptr<usecase::testsascode::TestExporter>> NewTestExporter(const Context& ctx,
                                                                            enums::FormatterType format,
                                                                            const Fields& fields);
// Also sets up name lookup, defaults and validation for the definition files, over a second client
// whose failure is returned too. No folder is named here, so none is read yet.
Result<std::shared_ptr<usecase::testsascode::TestPlanner>> NewTestPlanner(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields);
// Takes the planner's parts and adds a terminal confirmation; building it asks the user nothing.
Result<std::shared_ptr<usecase::testsascode::TestApplier>> NewTestApplier(const Context& ctx,
                                                                          enums::FormatterType format,
                                                                          const Fields& fields);

}  // namespace ml::componentfactory::testsascode
