// HelperCall: a blocking call made on a helper thread while the program waits for it through the
// one wait.
#pragma once

#include <functional>
#include <memory>

#include "platform/os/wait.h"

namespace korvex {

// Runs one blocking call (a library call that takes no deadline and no
// signal) on a helper thread of its own, so that the program's one wait
// can bound it and give way to signals meanwhile. The helper thread
// blocks every signal; they all go to the program's own thread.
//
// The call may outlive the HelperCall that started it when it is not done
// in time: it must own everything it touches (capture shared state, never
// references to the caller's locals). Its results may be read only once
// WaitUntilDone said it is done.
//
//   auto answer = std::make_shared<Answer>();
//   HelperCall call([answer] { *answer = SlowLookup(); });
//   if (call.WaitUntilDone(clock, deadline)) Use(*answer);
class HelperCall {
 public:
  // Starts `work` on a helper thread at once.
  explicit HelperCall(std::function<void()> work);
  // Leaves a call that is not done to finish on its own.
  ~HelperCall();
  HelperCall(const HelperCall&) = delete;
  HelperCall& operator=(const HelperCall&) = delete;

  // Waits until the call is done or `deadline` has come on `clock`; true
  // when it is done. The wait is the one wait of the program: a
  // termination signal ends the run meanwhile (ProgramEnd).
  bool WaitUntilDone(Clock& clock, Clock::Time deadline);
  // The same wait where nothing may throw: it also ends, false, once a
  // termination signal has arrived, which stays recorded for later.
  bool WaitQuietlyUntilDone(Clock& clock, Clock::Time deadline) noexcept;
  // True once the call has returned.
  bool done() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace korvex
