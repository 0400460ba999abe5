// TerminalHarness: a pseudo-terminal with an emulated screen.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "emulated_screen.h"
#include "pty_process.h"
#include "terminal_bytes.h"

namespace korvex::e2e {

using Duration = std::chrono::milliseconds;
// Long enough for a busy two-core machine; waits end as soon as their
// condition holds.
inline constexpr Duration kWaitTimeout{10000};

// Keys that a terminal sends as sequences; PressKey encodes them the way
// the emulated terminal does in the modes the program set.
enum class Key {
  kEnter,
  kTab,
  kBackspace,
  kEscape,
  kUp,
  kDown,
  kLeft,
  kRight,
  kInsert,
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// Bytes for tests that send keys as raw bytes.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kCtrlC = "\x03";
}  // namespace keys

// A program running in a pseudo-terminal whose output drives an emulated
// terminal. Tests send keys, wait for what the screen shows, read cells
// with their colours, resize the terminal, send signals and collect the end
// of the program. Waits read the program's output as it comes (poll), so
// they end as soon as their condition holds.
class Terminal {
 public:
  explicit Terminal(const PtyLaunch& launch);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // ---- Input
  void SendKeys(std::string_view bytes);
  void PressKey(Key key);
  // Ctrl with a letter: Ctrl+C sends byte 3.
  void PressCtrl(char letter);
  // Pastes `text` as the terminal does (bracketed when the program asked).
  void Paste(std::string_view text);
  // Whether the terminal answers the program's queries (DA1 and the
  // like); a terminal that never answers them is measured too.
  void AnswerQueries(bool on) { answers_queries_ = on; }
  // The terminal answers OSC 4 queries for these palette entries.
  void AnswerPalette(std::map<int, int> palette) { screen_.AnswerPalette(std::move(palette)); }

  // ---- Waiting
  // Reads output until `condition` holds, then reads on until the output
  // pauses briefly (so that a screen being drawn is seen whole) and checks
  // again. False when it does not hold within `timeout`.
  bool WaitUntil(const std::function<bool()>& condition, Duration timeout = kWaitTimeout);
  // Waits until `text` appears anywhere on `row`.
  ::testing::AssertionResult WaitForText(int row, std::string_view text,
                                         Duration timeout = kWaitTimeout);
  // Waits until `text` stands at `row`, starting at `column`.
  ::testing::AssertionResult WaitForTextAt(int row, int column, std::string_view text,
                                           Duration timeout = kWaitTimeout);
  // Reads output until none has come for `quiet`; false when output still
  // flows after `timeout`.
  bool WaitForQuiet(Duration quiet, Duration timeout = kWaitTimeout);
  // Reads whatever output arrives within `wait`; true when some came.
  bool Pump(Duration wait);

  // ---- The screen, rows and columns from 1; rows 0 and below are the
  // lines that scrolled off its top, the latest first.
  int columns() const { return screen_.columns(); }
  int rows() const { return screen_.rows(); }
  ScreenCell Cell(int row, int column) const { return screen_.Cell(row, column); }
  std::string RowText(int row) const { return screen_.RowText(row); }
  // `length` cells of `row` from `column` on, as UTF-8.
  std::string TextAt(int row, int column, int length) const;
  // All rows, each ended by a line feed.
  std::string ScreenText() const;
  // The rows with, under each, its foreground and background colours as
  // hexadecimal digits ('.' for the terminal's default), for failure
  // messages; the last lines scrolled off the top come first.
  std::string Dump() const;
  const EmulatedScreen& screen() const { return screen_; }

  // ---- The raw output
  const std::string& output() const { return output_; }
  std::size_t output_size() const { return output_.size(); }
  std::string OutputSince(std::size_t mark) const { return output_.substr(mark); }
  // True once the program and everything it started have closed the
  // terminal and all their output has been read.
  bool output_closed() const { return hung_up_; }

  // ---- The process
  pid_t pid() const { return process_.pid(); }
  void Resize(int columns, int rows);
  void Signal(int signal) { process_.Signal(signal); }
  // Waits for the program to end, reading its output meanwhile, then reads
  // what it left in the terminal. nullopt when it still runs at `timeout`.
  std::optional<ProcessEnd> WaitForExit(Duration timeout = kWaitTimeout);
  // The terminal modes as the program left them.
  termios Modes() const { return process_.Modes(); }

 private:
  void Queue(std::string_view bytes) { pending_input_.append(bytes); }
  void SendPending();
  bool WaitWritable(Duration wait);
  void ReadAvailable();
  void SettleOutput();

  PtyProcess process_;
  EmulatedScreen screen_;
  std::string output_;
  std::string pending_input_;
  bool sending_ = false;
  bool answers_queries_ = true;
  bool keying_ = false;  // what the screen sends now is keys, not answers
  bool hung_up_ = false;
};

}  // namespace korvex::e2e
