// ErrorTrap: the armed error handler, retrying steps and ending the program.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/program_end.h"

namespace korvex {

// A failure of a file or printer operation, carrying its error number and,
// where the service knows it, what failed in words (the printer's own
// message, the system's error text), for the run's last line. Raised by the
// services; never seen by program logic, which only meets the armed
// handler.
class DeviceError : public std::exception {
 public:
  explicit DeviceError(int number, std::string note = {}, std::string detail = {})
      : number_(number), note_(std::move(note)), detail_(std::move(detail)) {}
  int number() const { return number_; }
  // What the error number alone does not tell, for a line on standard
  // error after the run ("" for nothing).
  const std::string& note() const { return note_; }
  // What failed and where, said by the service that raised it, for the
  // last line of a run that this error ends ("" for nothing).
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return "device error"; }

 private:
  int number_;
  std::string note_;
  std::string detail_;
};

[[noreturn]] inline void RaiseError(int number, std::string detail = {}) {
  throw DeviceError(number, {}, std::move(detail));
}

// One error handler is armed for the whole program; a failure of a step runs
// it on top of the interrupted routine. The handler leaves by
// RetryFailedStep, after which the step runs again from its beginning, or by
// EndProgram. An error raised while a handler runs, or with none armed,
// ends the program.
class ErrorTrap {
 public:
  using Handler = std::function<void()>;

  void ArmErrorHandler(std::string name, Handler handler) {
    armed_name_ = std::move(name);
    handler_ = std::move(handler);
  }
  const std::string& armed_handler_name() const { return armed_name_; }
  int CurrentErrorNumber() const { return error_number_; }
  // What the last failure said of itself ("" when nothing), kept after the
  // handler has run, for the line the run ends with.
  const std::string& LastFailureDetail() const { return last_detail_; }
  void RetryFailedStep() {
    error_number_ = 0;
    retry_ = true;
  }
  // Runs the end hook (closes all files and the printer), then ends the
  // program with `status` (kEndedByUser or kEndedByError) by throwing
  // ProgramEnd.
  [[noreturn]] void EndProgram(int status);
  void set_end_hook(std::function<void()> hook) { end_hook_ = std::move(hook); }
  // Runs before every handler, e.g. to write out what the printer holds
  // back, so the printer has all the job sent when an error screen shows.
  // It must not raise.
  void set_before_handler(std::function<void()> hook) { before_handler_ = std::move(hook); }

  // Runs one step. A DeviceError from it runs the armed handler; when the
  // handler asks for a retry the whole step runs again.
  template <typename Step>
  decltype(auto) RunStep(Step&& step) {
    for (;;) {
      try {
        return step();
      } catch (const DeviceError& error) {
        last_detail_ = error.detail();
        Dispatch(error.number());
      }
    }
  }

 private:
  void Dispatch(int number);

  std::string armed_name_;
  Handler handler_;
  std::function<void()> end_hook_;
  std::function<void()> before_handler_;
  int error_number_ = 0;
  std::string last_detail_;
  bool retry_ = false;
  bool in_handler_ = false;
};

}  // namespace korvex
