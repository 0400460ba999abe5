// The login panel: a print server's password asked on the program's own screen.
#pragma once

#include <string>

#include "platform/password_asker.h"

namespace korvex {

struct Program;

// Shows the login panel over the middle of the screen (the user and the
// server named, quoted), reads the password with every character shown as
// "*", and puts back what the panel covered. Enter gives the password
// (true), Esc gives up (false, `password` left empty); Backspace takes the
// last character back; any other key that types no character gets the
// error tone. The typed characters are added to `password` as UTF-8.
bool AskPasswordOnPanel(Program& program, const LoginQuestion& question, std::string& password);

}  // namespace korvex
