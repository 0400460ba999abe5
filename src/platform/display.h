// Display: where the in-memory screen is shown.
#pragma once

#include "platform/screen_buffer.h"

namespace korvex {

// Where the in-memory screen is shown: the real terminal, or nothing in tests.
class Display {
 public:
  virtual ~Display() = default;
  // Makes the visible screen equal to `screen`.
  virtual void Present(const ScreenBuffer& screen) = 0;
};

}  // namespace korvex
