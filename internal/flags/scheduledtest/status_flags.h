// What `test enable` and `test disable` have in common, so that one use case
// serves both.
#pragma once

#include <optional>
#include <vector>

#include "internal/errors/error.h"
#include "internal/types/int.h"

namespace ml::cli {
class Command;
}

namespace ml::flags::scheduledtest {

class TestStatusFlags {
 public:
  virtual ~TestStatusFlags() = default;
  virtual Status AddFlags(cli::Command& cmd) = 0;
  virtual const std::optional<std::vector<types::Int>>& GetTestIDs() const = 0;
  virtual Status Populate(cli::Command& cmd) = 0;
  virtual Status Validate(cli::Command& cmd) const = 0;
};

// The one check both commands share: IDs given, none of them zero.
Status validateStatusFlags(cli::Command& cmd, const TestStatusFlags& flags);

}  // namespace ml::flags::scheduledtest
