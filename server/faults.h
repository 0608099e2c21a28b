// Failure injection: a request header or an armed rule makes the stand-in misbehave on purpose.
#pragma once

#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "internal/errors/error.h"

namespace standin {

// What to do to one request. Several may be combined ("delay=500,status=503").
struct Fault {
  std::optional<int> status;               // answer this status with an error envelope
  bool malformed = false;                  // answer a body that is not JSON
  bool truncated = false;                  // promise the whole body, send half of it, close
  bool close = false;                      // close the connection without answering
  int delayMs = 0;                         // wait before answering
  std::optional<std::string> contentType;  // answer normally but with this content type
  std::optional<size_t> hugeBytes;         // answer a valid envelope padded to this size
  // On the request that starts an instant-test run: how that run's results come in.
  std::optional<int> progressMs;                              // its records are ready after this long
  std::vector<std::pair<int64_t, std::string>> failingNodes;  // these nodes' records carry these errors

  std::string Text() const;
};

// Parses "status=503", "malformed", "truncated", "close", "delay=2000", "content-type=text/plain",
// "huge=50000000", "progress=3000", "fail-node=101" or "fail-node=101:message", comma-separated.
ml::Result<Fault> ParseFault(std::string_view spec);

// Faults armed through the control endpoint, consumed by the requests they match.
class FaultBoard {
 public:
  // `match` is a path prefix; `method` empty matches every method; `times` < 0 never runs out;
  // the first `skip` matching requests pass untouched (to fail, say, the second POST).
  void Arm(std::string match, std::string method, Fault fault, int times, int skip = 0);
  // The first armed fault matching this request, counting it as used.
  std::optional<Fault> Take(std::string_view method, std::string_view path);
  void Clear();
  nlohmann::json Describe() const;

 private:
  struct Armed {
    std::string match;
    std::string method;
    Fault fault;
    int remaining;
    int skip;
  };
  mutable std::mutex mutex_;
  std::vector<Armed> armed_;
};

}  // namespace standin
