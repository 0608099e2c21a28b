// Collects the logger's lines for one test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/log/logger.h"

namespace ml::testing_support {

// Resets the logger, sets its verbosity and sends its lines into this object for as long as the
// object lives. The sink captures this, so copying is deleted, and the destructor removes the sink
// before the vector goes away.
class InstantLogCapture {
 public:
  explicit InstantLogCapture(int verbosity = 0) {
    log::Instance().Reset();
    log::Instance().Configure(verbosity);
    log::Instance().SetSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~InstantLogCapture() {
    log::Instance().SetSink(nullptr);
    log::Instance().Reset();
  }
  InstantLogCapture(const InstantLogCapture&) = delete;
  InstantLogCapture& operator=(const InstantLogCapture&) = delete;

  std::string All() const {
    std::string all;
    for (const auto& line : lines) all += line;
    return all;
  }

  std::vector<std::string> lines;
};

}  // namespace ml::testing_support
