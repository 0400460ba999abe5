// The password a print server's login asks of the user, and who asks for it.
#pragma once

#include <string>

namespace korvex {

// What the user is asked: the password of `user` on `server`.
struct LoginQuestion {
  std::string user;    // the name the server is told
  std::string server;  // the server's host name; "localhost" for a local socket
  int attempt = 1;     // 2 and 3 after the server refused the password given
};

// Asks the user for a password (the program's own screen does it). The
// spooler and network printer clients take one, so that no library ever
// prompts on the terminal.
class PasswordAsker {
 public:
  virtual ~PasswordAsker() = default;
  // True with the password typed in `password`, false when the user gave
  // up. The caller wipes `password` (WipeText) once it has been used.
  virtual bool AskPassword(const LoginQuestion& question, std::string& password) = 0;
};

// Overwrites every byte the text holds, its spare capacity included, so
// that no copy of a secret stays in memory, and leaves it empty.
void WipeText(std::string& text) noexcept;

}  // namespace korvex
