// The status box of the error screens: error number, name and probable cause.
#include <string>

#include "app/program.h"
#include "errors/handlers.h"
#include "platform/text.h"
#include "screen/primitives.h"

namespace korvex {
namespace {

constexpr int kRuleRow = 4;

// The table's entry for `number`, or nullptr when it is empty. Numbers
// outside the table are not looked up.
const std::string* ErrorNameEntry(const Program& program, int number) {
  if (number < 0 || number >= kErrorNameCount) return nullptr;
  const std::string& entry = program.error_names[static_cast<std::size_t>(number)];
  return entry.empty() ? nullptr : &entry;
}

}  // namespace

void StatusBox(Program& program, std::string_view status, std::string_view cause) {
  Console& console = program.console;
  program.speaker.Bell();
  console.Write("STATUS         : ");
  console.Write(status, true);

  const int number = program.trap.CurrentErrorNumber();
  console.Write("ERROR CODE     :");
  console.WriteNumber(number);
  if (const std::string* name = ErrorNameEntry(program, number)) {
    // Only the padding blanks go; every other byte is shown as its glyph.
    console.Write("(");
    console.Write(TrimRight(*name));
    console.Write(")");
  }
  console.EndLine();

  console.Write("PROBABLE CAUSE : ");
  console.Write(cause, true);
  DrawRule(program.console, kRuleRow);
}

}  // namespace korvex
