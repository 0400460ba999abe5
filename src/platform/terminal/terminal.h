// Terminal: the terminal device as the display uses it.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace korvex {

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

// The terminal as the display uses it.
class TerminalPort {
 public:
  virtual ~TerminalPort() = default;
  // Sends all of `bytes`.
  virtual void Write(std::string_view bytes) = 0;
  // The window's size; nothing when the terminal does not say.
  virtual std::optional<WindowSize> Size() = 0;
  // Keys are read one by one as typed, unechoed; Ctrl+C, Ctrl+Z and
  // Ctrl+\ stay signals.
  virtual void EnterProgramMode() = 0;
  // The settings the terminal had before EnterProgramMode.
  virtual void RestoreMode() = 0;
};

// The real terminal on two descriptors (normally standard input and output).
class Terminal : public TerminalPort {
 public:
  Terminal(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {}

  void Write(std::string_view bytes) override;
  std::optional<WindowSize> Size() override;
  void EnterProgramMode() override;
  void RestoreMode() override;

 private:
  int input_fd_;
  int output_fd_;
  std::optional<termios> original_;
};

// Everything that can be read from `fd` now without waiting; "" when
// nothing waits (the terminal is in program mode, or `fd` is non-blocking).
std::string ReadAvailable(int fd);

}  // namespace korvex
