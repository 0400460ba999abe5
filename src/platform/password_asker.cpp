// Wiping a secret text once it has been used.
#include "platform/password_asker.h"

#include <string.h>

namespace korvex {

void WipeText(std::string& text) noexcept {
  // Growing within the capacity never moves the text.
  text.resize(text.capacity());
  ::explicit_bzero(text.data(), text.size());
  text.clear();
}

}  // namespace korvex
