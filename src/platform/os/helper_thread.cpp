// A blocking call on a helper thread, waited for through the one wait.
#include "platform/os/helper_thread.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/os/signals.h"
#include "platform/os/unique_fd.h"

namespace korvex {

// What the program's thread and the helper thread share; the last of the
// two to let go of it closes the descriptors.
struct HelperCall::Shared {
  std::function<void()> work;
  UniqueFd done_read;   // readable once the call has returned
  UniqueFd done_write;  // written by the helper thread when it is done
  std::atomic<bool> done{false};
};

namespace {

// Blocks every signal on the calling thread for its lifetime, so a thread
// started meanwhile starts with them blocked.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace

HelperCall::HelperCall(std::function<void()> work) : shared_(std::make_shared<Shared>()) {
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot start a helper thread");
  }
  shared_->done_read.Reset(fds[0]);
  shared_->done_write.Reset(fds[1]);
  shared_->work = std::move(work);
  const SignalsBlocked blocked;
  std::thread([shared = shared_] {
    shared->work();
    shared->work = nullptr;  // what it captured goes here, on this thread
    shared->done.store(true, std::memory_order_release);
    const char byte = 1;
    while (::write(shared->done_write.get(), &byte, 1) < 0 && errno == EINTR) {
    }
  }).detach();
}

HelperCall::~HelperCall() = default;

bool HelperCall::done() const { return shared_->done.load(std::memory_order_acquire); }

bool HelperCall::WaitUntilDone(Clock& clock, Clock::Time deadline) {
  while (!done()) {
    pollfd ready{shared_->done_read.get(), POLLIN, 0};
    if (WaitUntil(clock, std::span(&ready, 1), deadline) == WaitEnd::kDeadline) return done();
  }
  return true;
}

bool HelperCall::WaitQuietlyUntilDone(Clock& clock, Clock::Time deadline) noexcept {
  while (!done() && !TerminationPending()) {
    pollfd ready{shared_->done_read.get(), POLLIN, 0};
    if (WaitUntilQuietly(clock, std::span(&ready, 1), deadline) == WaitEnd::kDeadline) break;
  }
  return done();
}

}  // namespace korvex
