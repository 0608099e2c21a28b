// What a definition file asks for, made the way `test create --from-file`
// makes a test: the required keys laid under the file, names resolved to IDs,
// and (for a create) the defaults filled and the rules checked.
#pragma once

#include <memory>

#include "internal/api/scheduledtest/client.h"
#include "internal/context/context.h"
#include "internal/defaults/request_defaulter.h"
#include "internal/enrichment/scheduledtest/request_enricher.h"
#include "internal/errors/error.h"
#include "internal/jsonx/value.h"
#include "internal/timex/clock.h"
#include "internal/validation/scheduledtest/validator.h"

namespace ml::usecase::testsascode {

using api::scheduledtest::TestDefinition;

class DesiredDefinitions {
 public:
  virtual ~DesiredDefinitions() = default;
  // The body of the POST that creates the file's test.
  virtual Result<TestDefinition> ForCreate(const Context& ctx, const jsonx::Value& file) = 0;
  // The file's values with names resolved, as the test model writes them,
  // to compare with a live test.
  virtual Result<jsonx::Value> ForCompare(const Context& ctx, const jsonx::Value& file) = 0;
};

struct DesiredDefinitionParts {
  std::shared_ptr<enrichment::scheduledtest::TestRequestEnricher> enricher;
  std::shared_ptr<defaults::RequestDefaulter> defaulter;
  std::shared_ptr<validation::scheduledtest::TestValidator> validator;
  std::shared_ptr<timex::Clock> clock;
};

std::shared_ptr<DesiredDefinitions> NewDesiredDefinitions(DesiredDefinitionParts parts);

}  // namespace ml::usecase::testsascode
