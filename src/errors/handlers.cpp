// The error handlers armed in each phase and the error each one expects.
#include "errors/handlers.h"

#include <array>
#include <string>
#include <utility>

#include "errors/error_screens.h"
// The manual job arms the manual handlers, which close its file: errors
// and manual need each other here.
#include "app/program.h"
#include "platform/error_numbers.h"
#include "printjob/manual_file.h"

namespace korvex {
namespace {

constexpr std::array<std::pair<ErrorHandler, std::string_view>, 6> kHandlerNames = {{
    {ErrorTableHandler, "ErrorTableHandler"},
    {GeneralErrorHandler, "GeneralErrorHandler"},
    {ManualFileHandler, "ManualFileHandler"},
    {ManualPrinterHandler, "ManualPrinterHandler"},
    {OrderFormStartHandler, "OrderFormStartHandler"},
    {OrderFormHandler, "OrderFormHandler"},
}};

[[noreturn]] void EndAfterUndeterminedError(Program& program) {
  UndeterminedErrorScreen(program);
  program.trap.EndProgram(kEndedByError);
}

bool IsPrinterOffOrOutOfPaper(int number) {
  return number == kDeviceFault || number == kOutOfPaper;
}

}  // namespace

std::string_view HandlerName(ErrorHandler handler) {
  for (const auto& [known, name] : kHandlerNames) {
    if (known == handler) return name;
  }
  return "handler";
}

void ArmErrorHandler(Program& program, ErrorHandler handler) {
  program.trap.ArmErrorHandler(std::string(HandlerName(handler)),
                               [&program, handler] { handler(program); });
}

// Each handler reads the error number once and compares it in the order of
// its cases; the undetermined-error screen takes every number left over.

void ErrorTableHandler(Program& program) {
  const int number = program.trap.CurrentErrorNumber();
  if (number == kFileNotFound) AbortedScreen(program, WrongDirectoryScreen());
  EndAfterUndeterminedError(program);
}

void GeneralErrorHandler(Program& program) { EndAfterUndeterminedError(program); }

void ManualFileHandler(Program& program) {
  const int number = program.trap.CurrentErrorNumber();
  if (number == kFileNotFound) {
    program.files.CloseFile(kManualFile);
    return SuspendedScreen(program, WrongDisketteScreen());
  }
  if (number == kDeviceIoError || number == kDiskNotReady) {
    return SuspendedScreen(program, DriveDoorScreen());
  }
  EndAfterUndeterminedError(program);
}

void ManualPrinterHandler(Program& program) {
  const int number = program.trap.CurrentErrorNumber();
  if (number == kDeviceFault) return SuspendedScreen(program, ManualPrinterFaultScreen());
  if (number == kOutOfPaper) AbortedScreen(program, ManualOutOfPaperScreen());
  EndAfterUndeterminedError(program);
}

void OrderFormStartHandler(Program& program) {
  const int number = program.trap.CurrentErrorNumber();
  if (IsPrinterOffOrOutOfPaper(number)) {
    return SuspendedScreen(program, OrderFormPrinterFaultScreen());
  }
  EndAfterUndeterminedError(program);
}

void OrderFormHandler(Program& program) {
  const int number = program.trap.CurrentErrorNumber();
  if (IsPrinterOffOrOutOfPaper(number)) AbortedScreen(program, OrderFormStoppedScreen());
  EndAfterUndeterminedError(program);
}

}  // namespace korvex
