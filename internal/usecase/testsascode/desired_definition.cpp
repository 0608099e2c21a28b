/*
 * Turns the JSON of a definition file into a test model, for posting or for comparing. Both ways
 * begin with Load, which builds the model and lets the enricher work on it; ForCreate then clears
 * the ID, fills defaults and validates, while ForCompare writes the model straight back to JSON.
 */
#include "internal/usecase/testsascode/desired_definition.h"

#include <utility>

#include "internal/builder/scheduledtest/request_builder.h"
#include "internal/service/testsascode/sync_service.h"

namespace ml::usecase::testsascode {
namespace {

class desiredDefinitionsImpl : public DesiredDefinitions {
 public:
  explicit desiredDefinitionsImpl(DesiredDefinitionParts parts) : parts_(std::move(parts)) {}

  Result<TestDefinition> ForCreate(const Context& ctx, const jsonx::Value& file) override {
    ML_ASSIGN_OR_RETURN(TestDefinition model, Load(ctx, file));
    // A copied definition must not name an existing test.
    if (model.Id.has_value()) model.Id = 0;
    ML_TRY(builder::scheduledtest::validateScheduledRequestStructure(&model));
    // Defaults come after the structure check and before the rules, so the validator sees the
    // model as it will be posted.
    ML_TRY(parts_.defaulter->ApplyDefaults(&model));
    ML_TRY(parts_.validator->ValidateScheduledTestPostRequest(model));
    return model;
  }

  Result<jsonx::Value> ForCompare(const Context& ctx, const jsonx::Value& file) override {
    ML_ASSIGN_OR_RETURN(TestDefinition model, Load(ctx, file));
    return service::testsascode::TestAsJSON(model);
  }

 private:
  Result<TestDefinition> Load(const Context& ctx, const jsonx::Value& file) {
    std::string text;
    // The loader takes file text, so the parsed value is written out again first.
    ML_TRY(jsonx::Write(file, text));
    ML_ASSIGN_OR_RETURN(TestDefinition model,
                        builder::scheduledtest::loadTestModelFromFileContent(std::move(text), *parts_.clock));
    ML_TRY(parts_.enricher->EnrichRequest(ctx, &model));
    return model;
  }

  DesiredDefinitionParts parts_;
};

}  // namespace

std::shared_ptr<DesiredDefinitions> NewDesiredDefinitions(DesiredDefinitionParts parts) {
  return std::make_shared<desiredDefinitionsImpl>(std::move(parts));
}

}  // namespace ml::usecase::testsascode
