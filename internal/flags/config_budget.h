// Bounds on what one configuration file may hold. A configuration file holds
// a few dozen keys; these bounds only stop a hostile or broken one before it
// exhausts the stack or memory: nesting thousands deep, or YAML aliases of
// aliases that multiply into billions of values while the file stays small.
#pragma once

#include <cstddef>

#include "internal/errors/error.h"

namespace ml::flags {

inline constexpr size_t kMaxConfigFileBytes = size_t{1} << 20;
inline constexpr int kMaxConfigDepth = 64;
inline constexpr size_t kMaxConfigValues = 100000;

// Counts the values a parser converts and how deep they lie. Once a bound is
// passed the walk stops and Check() is the error.
class ConfigBudget {
 public:
  // One more value at `depth` (0 for the file's own keys); false once a bound is passed.
  bool Take(int depth);
  bool Exceeded() const { return passed_ != Passed::kNone; }
  Status Check() const;

 private:
  enum class Passed { kNone, kDepth, kValues };
  size_t values_ = 0;
  Passed passed_ = Passed::kNone;
};

}  // namespace ml::flags
