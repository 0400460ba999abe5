// A throw-away local user with a random password, for a spooler that wants a login.
#pragma once

#include <string>

namespace korvex::testing {

// A local user made for one test (useradd, its password set with
// chpasswd) and removed when the object goes (userdel), so that a print
// spooler can check a login against the system's password database
// (PAM). Making one needs root and the spooler's PAM service; when that
// cannot be done the constructor fails the test, saying why, and made()
// is false.
class LocalUser {
 public:
  LocalUser();
  ~LocalUser();
  LocalUser(const LocalUser&) = delete;
  LocalUser& operator=(const LocalUser&) = delete;

  bool made() const { return made_; }
  const std::string& name() const { return name_; }
  const std::string& password() const { return password_; }

 private:
  std::string name_;
  std::string password_;
  bool made_ = false;
};

}  // namespace korvex::testing
