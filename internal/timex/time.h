// An RFC 3339 date-time option value, always normalised to UTC whole seconds.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "internal/errors/error.h"
#include "internal/fmtx/describe.h"
#include "internal/timex/clock.h"

namespace ml::timex {

using TimePoint = Clock::WallTime;

class Time {
 public:
  static constexpr const char* kQualifiedName = "timex.Time";

  Time() = default;

  // Accepts a date-time with a zone (Z or +hh:mm) or without one (read as UTC);
  // a fraction of a second is accepted and dropped from the text.
  Status Set(std::string_view text);
  // The canonical text, for example 2025-03-01T08:00:00Z; empty for the zero Time.
  const std::string& String() const { return value_; }
  const std::string& Get() const { return value_; }
  std::string Type() const { return "string"; }
  // The instant itself (fraction kept); the epoch for the zero Time.
  TimePoint TimeValue() const { return value_time_; }
  bool IsZero() const { return value_.empty(); }

  static Time FromTimePoint(TimePoint point);

  fmtx::NodePtr Describe() const { return fmtx::MakeText(value_); }
  friend bool operator==(const Time& a, const Time& b) { return a.value_ == b.value_; }

 private:
  std::string value_;
  TimePoint value_time_{};
};

// The current instant of the clock's calendar time.
Time Now(const Clock& clock);

// RFC 3339 text of `point` in UTC with whole seconds.
std::string FormatRFC3339(TimePoint point);
// Parses a date-time with a zone designator, or without one as UTC wall-clock time.
Result<TimePoint> ParseToUTC(std::string_view text);

}  // namespace ml::timex
