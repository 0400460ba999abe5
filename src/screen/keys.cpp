// Reading and waiting for keys, and the error tone.
#include "screen/keys.h"

#include "platform/text.h"
#include "app/program.h"

namespace korvex {
namespace {

// The next key text. While none is waiting the screen is shown as it
// stands and the program sleeps until a key may have come.
std::string NextKeyText(Program& program) {
  for (;;) {
    std::string text = program.keyboard.Poll();
    if (!text.empty()) return text;
    program.console.Flush();
    program.keyboard.WaitForKey();
  }
}

KeyCode ToKeyCode(const std::string& text) {
  if (text.size() >= 2) return -static_cast<unsigned char>(text[1]);
  return static_cast<unsigned char>(UpperCase(text)[0]);
}

}  // namespace

KeyCode ReadKeyCode(Program& program) { return ToKeyCode(NextKeyText(program)); }

void WaitForKeyCode(Program& program, KeyCode wanted) {
  while (ReadKeyCode(program) != wanted) ErrorTone(program);
}

std::string WaitForEitherKey(Program& program, std::string_view first, std::string_view second) {
  for (;;) {
    const std::string text = UpperCase(NextKeyText(program));
    if (text == first || text == second) return text;
    ErrorTone(program);
  }
}

void ErrorTone(Program& program) {
  const float ticks = 0.25F;
  for (int hertz = 879; hertz >= 698; hertz -= 181) program.speaker.Tone(hertz, ticks);
}

}  // namespace korvex
