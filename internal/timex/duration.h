// A length of time as an option value, written the way people write it in a
// pipeline file: 90s, 10m, 1h30m, 250ms.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"

namespace ml::timex {

class Duration {
 public:
  static constexpr const char* kQualifiedName = "timex.Duration";

  Duration() = default;
  explicit Duration(std::chrono::nanoseconds value) : value_(value), set_(true) {}

  // One or more decimal numbers, each with a unit (ns, us, µs, ms, s, m, h),
  // optionally signed as a whole: "1h30m", "1.5s", "-2m". A bare "0" is zero.
  Status Set(std::string_view text);
  // The shortest text that reads back to the same length, for example "10m"
  // or "1m30s"; empty for a Duration that was never set, so that an option
  // without a default shows none.
  std::string String() const;
  std::string Type() const { return "duration"; }
  std::chrono::nanoseconds Get() const { return value_; }

  fmtx::NodePtr Describe() const { return fmtx::MakeText(String()); }
  friend bool operator==(const Duration& a, const Duration& b) { return a.value_ == b.value_ && a.set_ == b.set_; }

 private:
  std::chrono::nanoseconds value_{0};
  bool set_ = false;
};

Result<std::chrono::nanoseconds> ParseDuration(std::string_view text);
// "10m", "1h30m", "1m30s", "1.5s", "250ms", "0s"; negative lengths start with "-".
std::string FormatDuration(std::chrono::nanoseconds value);

}  // namespace ml::timex
