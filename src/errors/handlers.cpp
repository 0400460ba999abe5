#include "errors/handlers.h"

#include <array>
#include <string>
#include <utility>

#include "shell/program.h"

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

void ErrorTableHandler(Program& program) { program.trap.EndProgram(); }
void GeneralErrorHandler(Program& program) { program.trap.EndProgram(); }
void ManualFileHandler(Program& program) { program.trap.EndProgram(); }
void ManualPrinterHandler(Program& program) { program.trap.EndProgram(); }
void OrderFormStartHandler(Program& program) { program.trap.EndProgram(); }
void OrderFormHandler(Program& program) { program.trap.EndProgram(); }
void StatusBox(Program&, std::string_view, std::string_view) {}
void UndeterminedErrorScreen(Program&) {}

}  // namespace korvex
