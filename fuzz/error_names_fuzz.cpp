// Feeds arbitrary bytes to the error-name table loader as ERRORS.DAT, then
// shows every named table entry, the first unnamed one and the numbers at
// and around the ends of the table in a status box.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/error_names.h"
#include "errors/handlers.h"
#include "support/test_machine.h"

namespace {

using korvex::testing::TestMachine;

constexpr std::string_view kBlankRow =
    "                                        "
    "                                        ";

// Raises `number` once under a handler that draws the status box at the
// top of the screen, on blank rows, and retries, so the box sees it as the
// current error number.
void ShowStatusBox(TestMachine& m, int number) {
  for (int row = 1; row <= 4; ++row) m.console.WriteAt(row, 1, kBlankRow);
  m.console.MoveCursor(1, 1);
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
  bool unnamed_shown = false;
  for (int number = -2; number <= korvex::kErrorNameCount + 2; ++number) {
    const bool named = number >= 0 && number < korvex::kErrorNameCount &&
                       !m.program.error_names[static_cast<std::size_t>(number)].empty();
    const bool at_an_end = number <= 1 || number >= korvex::kErrorNameCount - 2;
    if (!named && !at_an_end && unnamed_shown) continue;
    unnamed_shown = unnamed_shown || (!named && !at_an_end);
    ShowStatusBox(m, number);
    // Row 2: "ERROR CODE     :", the number between blanks, then "(" only
    // for a named entry; the box never runs past row 4.
    const std::string digits = std::to_string(number < 0 ? -number : number);
    const int bracket_column = 16 + 1 + static_cast<int>(digits.size()) + 1 + 1;
    Check((m.console.screen().at(2, bracket_column).ch == '(') == named);
    Check(m.console.row() == 4);
  }
  return 0;
}
