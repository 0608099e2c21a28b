/*
 * Has a plan made, saves it as JSON when asked, and returns it for display. PlanMaker does the
 * comparing; ExecutePlan turns its one result into a document and a review text, so the saved file
 * and the output describe the same plan. Saving comes before presenting, so a failed save returns
 * its error in place of the output.
 */
#include "internal/usecase/testsascode/planner.h"

#include <utility>

#include "internal/fmtx/sprintf.h"
#include "internal/io/atomic_file.h"
#include "internal/log/logger.h"
#include "internal/plan/plan_review.h"
#include "internal/types/command_outcome.h"

namespace ml::usecase::testsascode {
namespace {

class testPlannerImpl : public TestPlanner {
 public:
  testPlannerImpl(std::shared_ptr<PlanMaker> maker, SyncOutput output)
      : maker_(std::move(maker)), output_(std::move(output)) {}

  Result<std::string> ExecutePlan(const Context& ctx, flags::scheduledtest::TestPlanFlags options) override {
    log::Trace("Executing test plan");
    const std::string folder = *options.Dir;
    ML_ASSIGN_OR_RETURN(plan::Plan made, maker_->MakePlan(ctx, folder, LockFilePath(folder, options.LockFile)));
    const jsonx::Value document = plan::PlanToJSON(made);
    // An empty path counts as no request to save.
    if (options.Out && !options.Out->empty()) {
      std::string text;
      ML_TRY(jsonx::WriteIndent(document, text, "", "  "));
      text.push_back('\n');
      Status saved = io::WriteFileAtomically(*options.Out, text);
      if (!saved.ok()) return fmtx::Wrapf("failed to save the plan: %w", saved.error());
      log::Info("Saved the plan to %s", *options.Out);
    }
    ML_ASSIGN_OR_RETURN(std::string shown, output_.Present(document, plan::ReviewText(made)));
    // Without the detailed exit code, a plan with changes returns just like one without. The text
    // travels inside the outcome, so it is still there to show.
    if (options.DetailedExitcode.value_or(false) && made.HasChanges()) {
      return types::CommandOutcome(kPlanHasChangesStatus, "", std::move(shown)).ToError();
    }
    return shown;
  }

 private:
  std::shared_ptr<PlanMaker> maker_;
  SyncOutput output_;
};

}  // namespace

std::shared_ptr<TestPlanner> NewTestPlanner(std::shared_ptr<PlanMaker> maker, SyncOutput output) {
  return std::make_shared<testPlannerImpl>(std::move(maker), std::move(output));
}

}  // namespace ml::usecase::testsascode
