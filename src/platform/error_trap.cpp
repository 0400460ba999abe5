// Dispatching a failed step to the armed handler, and ending the program.
#include "platform/error_trap.h"

namespace korvex {

void ErrorTrap::EndProgram(int status) {
  in_handler_ = false;
  if (end_hook_) end_hook_();
  throw ProgramEnd{status};
}

void ErrorTrap::Dispatch(int number) {
  error_number_ = number;
  if (!handler_ || in_handler_) EndProgram(kEndedByError);
  retry_ = false;
  in_handler_ = true;
  try {
    if (before_handler_) before_handler_();
    handler_();
  } catch (const DeviceError&) {
    EndProgram(kEndedByError);
  } catch (...) {
    in_handler_ = false;
    throw;
  }
  in_handler_ = false;
  if (!retry_) EndProgram(kEndedByError);
}

}  // namespace korvex
