// Waiting for screens and sending keys through the pseudo-terminal.
#include "terminal_harness.h"

#include <poll.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace korvex::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// How long the output must pause before a screen counts as drawn whole.
constexpr Duration kSettlePause{50};
// This caps SettleOutput, so output that never pauses cannot hold a wait forever.
constexpr Duration kSettleLimit{1000};
// This is how long WaitForExit keeps reading for the hang-up after the process has ended.
constexpr Duration kHangUpDrain{2000};
// Dump shows at most this many lines that scrolled off the top.
constexpr int kDumpedScrollback = 3;

int VTermKeyOf(Key key) {
  switch (key) {
    case Key::kEnter:
      return VTERM_KEY_ENTER;
    case Key::kTab:
      return VTERM_KEY_TAB;
    case Key::kBackspace:
      return VTERM_KEY_BACKSPACE;
    case Key::kEscape:
      return VTERM_KEY_ESCAPE;
    case Key::kUp:
      return VTERM_KEY_UP;
    case Key::kDown:
      return VTERM_KEY_DOWN;
    case Key::kLeft:
      return VTERM_KEY_LEFT;
    case Key::kRight:
      return VTERM_KEY_RIGHT;
    case Key::kInsert:
      return VTERM_KEY_INS;
    case Key::kDelete:
      return VTERM_KEY_DEL;
    case Key::kHome:
      return VTERM_KEY_HOME;
    case Key::kEnd:
      return VTERM_KEY_END;
    case Key::kPageUp:
      return VTERM_KEY_PAGEUP;
    case Key::kPageDown:
      return VTERM_KEY_PAGEDOWN;
    default:
      break;
  }
  // This relies on kF1 to kF12 being consecutive and last in Key: kF1 gives 1 and kF12 gives 12.
  const int function = static_cast<int>(key) - static_cast<int>(Key::kF1) + 1;
  return VTERM_KEY_FUNCTION(function);
}

char HexDigit(int colour) {
  if (colour == kDefaultColour) return '.';
  if (colour == kOtherColour) return '?';
  // A palette index becomes one lowercase hex digit.
  return "0123456789abcdef"[colour];
}

}  // namespace

Terminal::Terminal(const PtyLaunch& launch)
    : process_(launch), screen_(launch.columns, launch.rows, [this](std::string_view bytes) {
        // What the emulated screen emits is queued only while queries are answered or a key is
        // being pressed, so AnswerQueries(false) silences the replies but never the keys.
        if (answers_queries_ || keying_) Queue(bytes);
      }) {}

Terminal::~Terminal() = default;

// ---- Input

void Terminal::SendKeys(std::string_view bytes) {
  // Raw bytes bypass the emulated screen and go straight into the queue.
  Queue(bytes);
  SendPending();
}

void Terminal::PressKey(Key key) {
  // keying_ is set only around the screen call, so the encoded key reaches Queue even when queries
  // go unanswered.
  keying_ = true;
  screen_.PressKey(VTermKeyOf(key), VTERM_MOD_NONE);
  keying_ = false;
  SendPending();
}

void Terminal::PressCtrl(char letter) {
  keying_ = true;
  screen_.PressCharacter(static_cast<unsigned char>(letter), VTERM_MOD_CTRL);
  keying_ = false;
  SendPending();
}

void Terminal::Paste(std::string_view text) {
  keying_ = true;
  screen_.Paste(text);
  keying_ = false;
  SendPending();
}

// Writes the queued bytes (keys and the terminal's answers to queries).
// While the program does not read, its output is read on so that neither
// side blocks the other.
void Terminal::SendPending() {
  // This guard stops re-entry: SendPending calls WaitWritable, which calls ReadAvailable, which
  // calls SendPending again; the inner call returns at once.
  if (sending_) return;
  sending_ = true;
  const auto deadline = Clock::now() + kWaitTimeout;
  while (!pending_input_.empty() && !hung_up_) {
    const ssize_t written = write(process_.master(), pending_input_.data(), pending_input_.size());
    if (written > 0) {
      pending_input_.erase(0, static_cast<std::size_t>(written));
      continue;
    }
    // A hard write error stops sending quietly; EAGAIN, EINTR or nothing written waits and
    // retries.
    if (written < 0 && errno != EAGAIN && errno != EINTR) break;
    if (Clock::now() > deadline) {
      // The flag is cleared before throwing so that later sends still work.
      sending_ = false;
      throw std::runtime_error("the program reads no input");
    }
    WaitWritable(Duration{50});
  }
  sending_ = false;
}

bool Terminal::WaitWritable(Duration wait) {
  // Polling for both directions lets the program's output be drained while a write waits, so
  // neither side stays blocked on a full buffer.
  pollfd master{process_.master(), POLLIN | POLLOUT, 0};
  if (poll(&master, 1, static_cast<int>(wait.count())) <= 0) return false;
  if (master.revents & POLLIN) ReadAvailable();
  return (master.revents & POLLOUT) != 0;
}

// ---- Output

void Terminal::ReadAvailable() {
  char buffer[8192];
  for (;;) {
    // Reading goes on until the master has nothing more, so one call takes in every chunk already
    // available.
    const ssize_t got = read(process_.master(), buffer, sizeof buffer);
    if (got > 0) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      output_.append(bytes);
      screen_.Feed(bytes);
      // The terminal answers queries as it reads them, as a real one does.
      if (!pending_input_.empty()) SendPending();
      continue;
    }
    // EIO (or end of file): every slave descriptor is closed and all the
    // output has been read.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) hung_up_ = true;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  // Answers queued by the last chunk are flushed even when none were pending earlier in the loop.
  SendPending();
}

bool Terminal::Pump(Duration wait) {
  // Once hung up, nothing more can arrive, so no poll is made.
  if (hung_up_) return false;
  pollfd master{process_.master(), POLLIN, 0};
  if (poll(&master, 1, static_cast<int>(wait.count())) <= 0) return false;
  const std::size_t before = output_.size();
  ReadAvailable();
  // This is true only when new bytes arrived; a read that found just the hang-up returns false.
  return output_.size() > before;
}

void Terminal::SettleOutput() {
  const auto limit = Clock::now() + kSettleLimit;
  // Reading stops at the first 50 ms with no output, or after 1 s.
  while (Clock::now() < limit && Pump(kSettlePause)) {
  }
}

bool Terminal::WaitUntil(const std::function<bool()>& condition, Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // A zero wait takes in whatever is already waiting without blocking.
    Pump(Duration{0});
    if (condition()) {
      SettleOutput();
      // The condition is tested again after settling, because a screen caught half-drawn may have
      // matched for a moment and then changed.
      if (condition()) return true;
    }
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    // After the hang-up the screen can no longer change, so the current answer is final.
    if (hung_up_) return condition();
    // Each wait is at most 100 ms and never runs past the deadline.
    Pump(std::min(Duration{100}, std::chrono::duration_cast<Duration>(left)));
  }
}

::testing::AssertionResult Terminal::WaitForText(int row, std::string_view text, Duration timeout) {
  if (WaitUntil([&] { return RowText(row).find(text) != std::string::npos; }, timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "row " << row << " did not show \"" << text
                                       << "\" within " << timeout.count() << " ms; screen:\n"
                                       << ScreenText();
}

::testing::AssertionResult Terminal::WaitForTextAt(int row, int column, std::string_view text,
                                                   Duration timeout) {
  const std::string wanted(text);
  const int length = static_cast<int>(
      std::count_if(wanted.begin(), wanted.end(), [](char ch) { return (ch & 0xc0) != 0x80; }));
  if (WaitUntil([&] { return TextAt(row, column, length) == wanted; }, timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "row " << row << ", column " << column << " did not show \"" << text << "\" within "
         << timeout.count() << " ms; screen:\n"
         << ScreenText();
}

bool Terminal::WaitForQuiet(Duration quiet, Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Pump returns false after `quiet` has passed with no output, and also at once after a
    // hang-up; both count as quiet.
    if (!Pump(quiet)) return true;
  }
  return false;
}

// ---- The screen

std::string Terminal::TextAt(int row, int column, int length) const {
  std::string text;
  // The loop stops at the last column, so text running past the edge comes back shorter and does
  // not match.
  for (int c = column; c < column + length && c <= columns(); ++c) text += Cell(row, c).text;
  return text;
}

std::string Terminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows(); ++row) text += RowText(row) + "\n";
  return text;
}

std::string Terminal::Dump() const {
  std::string text;
  // The last lines that scrolled off the top come first, numbered 0 and below.
  const int first = 1 - std::min(screen_.scrolled_lines(), kDumpedScrollback);
  for (int row = first; row <= rows(); ++row) {
    std::string foregrounds;
    std::string backgrounds;
    for (int column = 1; column <= columns(); ++column) {
      const ScreenCell cell = Cell(row, column);
      foregrounds += HexDigit(cell.foreground);
      backgrounds += HexDigit(cell.background);
    }
    char number[16];
    std::snprintf(number, sizeof number, "%2d ", row);
    text += number + RowText(row) + "\n   " + foregrounds + "\n   " + backgrounds + "\n";
  }
  return text;
}

// ---- The process

void Terminal::Resize(int columns, int rows) {
  // The emulated screen is resized before the pseudo-terminal's size is changed.
  screen_.Resize(columns, rows);
  process_.Resize(columns, rows);
}

std::optional<ProcessEnd> Terminal::WaitForExit(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  std::optional<ProcessEnd> end;
  // PollEnd returns nullopt while the process still runs.
  while (!(end = process_.PollEnd())) {
    if (Clock::now() >= deadline) return std::nullopt;
    // Keep reading so that the program never blocks on a full terminal.
    if (hung_up_) {
      // After the hang-up there is nothing to read, so the loop just sleeps between polls.
      std::this_thread::sleep_for(Duration{10});
    } else {
      Pump(Duration{20});
    }
  }
  const auto drain_limit = Clock::now() + kHangUpDrain;
  while (!hung_up_ && Clock::now() < drain_limit) Pump(Duration{20});
  return end;
}

}  // namespace korvex::e2e
