// A request from outside to stop what the program is waiting for (Ctrl-C in
// a terminal, a CI runner cancelling the job), seen only while listening for
// it, so that without a wait the signals keep their usual effect; SIGINT and
// SIGTERM as that request; and a clock whose sleeps end on a stop.
#pragma once

#include <memory>

#include "internal/context/cancellation.h"
#include "internal/timex/clock.h"

namespace ml::signals {

class StopSignal : public Cancellation {
 public:
  // Between these two a stop request is caught and Cancelled() turns true;
  // outside them the process handles it as it would without this object.
  virtual void StartListening() = 0;
  virtual void StopListening() = 0;
  // The number of the signal that asked to stop (SIGINT, SIGTERM), or 0: the
  // exit status tells a runner that cancelled the job which one it was.
  virtual int Signal() const = 0;
};

// Listens for the life of the scope.
class ListeningScope {
 public:
  explicit ListeningScope(StopSignal& signal) : signal_(signal) { signal_.StartListening(); }
  ~ListeningScope() { signal_.StopListening(); }
  ListeningScope(const ListeningScope&) = delete;
  ListeningScope& operator=(const ListeningScope&) = delete;

 private:
  StopSignal& signal_;
};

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

// Now and WallNow come from `base`. SleepFor waits on the cancellation's
// descriptor, so it returns as soon as the cancellation is set (or at once
// when it already is); without a descriptor it sleeps on `base`.
std::shared_ptr<timex::Clock> NewInterruptibleClock(std::shared_ptr<timex::Clock> base,
                                                    std::shared_ptr<const Cancellation> cancellation);

}  // namespace ml::signals
