// Waiting for and reading keys from the terminal.
#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>

#include <csignal>

#include "platform/os/signals.h"
#include "platform/program_end.h"
#include "platform/terminal/terminal.h"

namespace korvex {

KeyTime TerminalKeyboard::Now() { return std::chrono::duration_cast<KeyTime>(clock_.Now()); }

std::string TerminalKeyboard::Poll() {
  Prepare();
  const Clock::Time now = clock_.Now();
  const auto key_time = std::chrono::duration_cast<KeyTime>(now);
  if (!decoder_.HasKey(key_time) && TimeToLook(now)) ReadTyped(now);
  return decoder_.Next(key_time).value_or("");
}

void TerminalKeyboard::WaitForKey() {
  for (;;) {
    Prepare();
    ReadTyped(clock_.Now());
    if (decoder_.HasKey(Now())) return;
    SleepUntilInput();
  }
}

void TerminalKeyboard::TypedAhead(std::string_view bytes) { decoder_.Feed(bytes, Now()); }

void TerminalKeyboard::Prepare() {
  ActOnPendingSignals();
  console_.Flush();
}

bool TerminalKeyboard::TimeToLook(Clock::Time now) const {
  return !last_look_ || now - *last_look_ >= kLookInterval;
}

void TerminalKeyboard::ReadTyped(Clock::Time now) {
  last_look_ = now;
  const std::string bytes = ReadAvailable(input_fd_);
  const auto key_time = std::chrono::duration_cast<KeyTime>(now);
  if (!bytes.empty()) decoder_.Feed(bytes, key_time);
  // A paste given up at the escape delay is known only once decoded.
  decoder_.HasKey(key_time);
  if (decoder_.TakeOverflow()) Bell();
  if (decoder_.TakeDroppedPaste()) Bell();
  DropRefusedKeys();
}

void TerminalKeyboard::DropRefusedKeys() {
  if (!refusal_.refusing || !refusal_.refusing()) return;
  while (decoder_.Next(Now())) Bell();
}

void TerminalKeyboard::Bell() {
  if (refusal_.bell) refusal_.bell();
}

// Sleeps until the terminal has input, a signal has arrived, or a partial
// escape sequence is due to be given up.
void TerminalKeyboard::SleepUntilInput() {
  const auto escape_deadline = decoder_.Deadline();
  const Clock::Time deadline = escape_deadline ? Clock::Time(*escape_deadline) : kNoDeadline;
  pollfd input{input_fd_, POLLIN, 0};
  if (WaitUntil(clock_, {&input, 1}, deadline) != WaitEnd::kReady) return;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // Hung up: nothing more will be typed once what is left has been read.
    const std::string bytes = ReadAvailable(input_fd_);
    if (bytes.empty()) throw ProgramEnd{128 + SIGHUP};
    decoder_.Feed(bytes, Now());
  }
}

}  // namespace korvex
