// The error handlers, one per phase of the run, and the status box.
#pragma once

#include <string_view>

namespace korvex {

struct Program;

// An error handler: runs when a step fails while it is armed, and leaves by
// retrying the failed step or by ending the program.
using ErrorHandler = void (*)(Program&);

void ErrorTableHandler(Program& program);
void GeneralErrorHandler(Program& program);
void ManualFileHandler(Program& program);
void ManualPrinterHandler(Program& program);
void OrderFormStartHandler(Program& program);
void OrderFormHandler(Program& program);

// Arms `handler`, replacing the one armed before.
void ArmErrorHandler(Program& program, ErrorHandler handler);
// The handler's name, as the error trap reports the armed handler.
std::string_view HandlerName(ErrorHandler handler);

// The status box on rows 1 to 4 of a cleared screen.
void StatusBox(Program& program, std::string_view status, std::string_view cause);
// Closes all files and the printer and shows the undetermined-error screen.
void UndeterminedErrorScreen(Program& program);

}  // namespace korvex
