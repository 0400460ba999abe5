// Reading and waiting for keys, and the error tone.
#include "screen/keys.h"

#include "platform/text.h"

namespace korvex {
namespace {

// The next key text. While none is waiting the screen is shown as it
// stands and the program sleeps until a key may have come.
std::string NextKeyText(const KeyDevices& keys) {
  for (;;) {
    std::string text = keys.keyboard.Poll();
    if (!text.empty()) return text;
    keys.console.Flush();
    keys.keyboard.WaitForKey();
  }
}

KeyCode ToKeyCode(const std::string& text) {
  if (text.size() >= 2) return -static_cast<unsigned char>(text[1]);
  return static_cast<unsigned char>(UpperCase(text)[0]);
}

}  // namespace

KeyCode ReadKeyCode(const KeyDevices& keys) { return ToKeyCode(NextKeyText(keys)); }

void WaitForKeyCode(const KeyDevices& keys, KeyCode wanted) {
  while (ReadKeyCode(keys) != wanted) ErrorTone(keys.speaker);
}

std::string WaitForEitherKey(const KeyDevices& keys, std::string_view first,
                             std::string_view second) {
  for (;;) {
    const std::string text = UpperCase(NextKeyText(keys));
    if (text == first || text == second) return text;
    ErrorTone(keys.speaker);
  }
}

void ErrorTone(Speaker& speaker) {
  const float ticks = 0.25F;
  for (int hertz = 879; hertz >= 698; hertz -= 181) speaker.Tone(hertz, ticks);
}

}  // namespace korvex
