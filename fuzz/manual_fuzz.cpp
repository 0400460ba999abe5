// Feeds arbitrary bytes to the manual job as MANUAL.DAT. The first byte
// picks the printer kind; the rest is the file. Checks that the job ends
// normally and that what it prints keeps to the printer's rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "manual/manual.h"
#include "support/test_machine.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// No printed line takes more than 80 columns; characters below 32 take none.
__attribute__((no_sanitize("coverage"))) bool LinesFitTheRow(const std::string& output) {
  int column = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output.compare(i, 2, "\r\n") == 0) {
      column = 0;
      ++i;
    } else if (static_cast<unsigned char>(output[i]) >= 32 && ++column > 80) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  korvex::testing::TestMachine m;
  const bool laser = (data[0] & 1) != 0;
  m.file_system.files["MANUAL.DAT"] =
      std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  m.keyboard.Type({laser ? "l" : "o", "p"});
  korvex::PrintManual(m.program);

  const std::string output = m.printer_device.Output();
  Check(m.ends == 0);
  Check(!m.files.IsOpen(1));
  Check(m.keyboard.pending() == 0);
  Check(LinesFitTheRow(output));
  // The job ends with its form feed (two for a laser printer) after the
  // closing block's last address line.
  const std::string end = std::string("\r\n") + (laser ? "\x0c\x0c" : "\x0c");
  Check(output.size() > end.size() &&
        output.compare(output.size() - end.size(), end.size(), end) == 0);
  return 0;
}
