// Feeds arbitrary bytes to the error-name table loader as ERRORS.DAT, then
// shows every table entry, and numbers around the table, in a status box.
#include <cstddef>
#include <cstdint>
#include <string>

#include "errors/error_names.h"
#include "errors/handlers.h"
#include "support/test_machine.h"

namespace {

using korvex::testing::TestMachine;

// Raises `number` once under a handler that draws the status box and
// retries, so the box sees it as the current error number.
void ShowStatusBox(TestMachine& m, int number) {
  m.console.ClearScreen();
  m.trap.ArmErrorHandler("status box", [&m] {
    korvex::StatusBox(m.program, "Run suspended", "Cause");
    m.trap.RetryFailedStep();
  });
  bool raised = false;
  m.trap.RunStep([&] {
    if (!raised) {
      raised = true;
      korvex::RaiseError(number);
    }
  });
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TestMachine m;
  const std::string file(reinterpret_cast<const char*>(data), size);
  m.file_system.files["ERRORS.DAT"] = file;
  korvex::LoadErrorNames(m.program);

  Check(m.file_system.files.size() == 1 && m.file_system.files["ERRORS.DAT"] == file);
  Check(!m.files.IsOpen(1));
  Check(m.trap.armed_handler_name() == "GeneralErrorHandler");
  for (const std::string& entry : m.program.error_names) {
    Check(entry.empty() || entry.size() == 31);
  }
  for (int number = -2; number <= korvex::kErrorNameCount + 2; ++number) {
    ShowStatusBox(m, number);
    const bool named = number >= 0 && number < korvex::kErrorNameCount &&
                       !m.program.error_names[static_cast<std::size_t>(number)].empty();
    // Row 2: "ERROR CODE     :", the number between blanks, then "(" only
    // for a named entry; the box never runs past row 4.
    const std::string digits = std::to_string(number < 0 ? -number : number);
    const int bracket_column = 16 + 1 + static_cast<int>(digits.size()) + 1 + 1;
    Check((m.console.screen().at(2, bracket_column).ch == '(') == named);
    Check(m.console.row() == 4);
  }
  return 0;
}
