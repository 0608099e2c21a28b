// SIGINT and SIGTERM as a stop request.
#pragma once

#include <memory>

#include "internal/signals/stop_signal.h"

namespace ml::signals {

// The first SIGINT or SIGTERM while listening is caught: Cancelled() turns
// true and WakeFd() becomes readable, so a sleep in poll(2) ends at once. The
// handler gives way to the default one as it runs, so a second signal ends
// the process the usual way if stopping takes too long. The signal state is
// the process's: one listener at a time.
class InterruptListener : public StopSignal {
 public:
  InterruptListener();
  ~InterruptListener() override;

  void StartListening() override;
  void StopListening() override;
  bool Cancelled() const override;
  int WakeFd() const override;
  int Signal() const override;
};

std::shared_ptr<InterruptListener> NewInterruptListener();

}  // namespace ml::signals
