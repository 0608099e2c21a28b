/*
 * Describes the query settings as a named block in which each Value shows its type and set mark.
 */
#include "internal/types/get_test_result_setting.h"

namespace ml::types {

fmtx::NodePtr GetTestResultSetting::Describe() const {
  return fmtx::StructBuilder("GetTestResultSetting")
      .Add("InstantTestID", InstantTestID.Describe())
      .Add("NodeID", NodeID.Describe())
      .Add("StepID", StepID.Describe())
      .Build();
}

}  // namespace ml::types
