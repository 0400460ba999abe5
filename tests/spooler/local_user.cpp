// Making and removing the tests' throw-away local user.
#include "local_user.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace korvex::testing {
namespace {

// The PAM service the print spooler checks a login with.
constexpr const char* kSpoolerPamService = "/etc/pam.d/cups";

std::string RandomText(std::size_t length, std::string_view alphabet) {
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(source)];
  return text;
}

// What stands in the way of making a user here; "" when nothing does.
std::string Problem() {
  if (::geteuid() != 0) return "making a local user needs root";
  if (::access(kSpoolerPamService, R_OK) != 0) {
    return std::string("the print spooler has no PAM service (") + kSpoolerPamService + ")";
  }
  for (const char* tool : {"/usr/sbin/useradd", "/usr/sbin/chpasswd", "/usr/sbin/userdel"}) {
    if (::access(tool, X_OK) != 0) return std::string(tool) + " is missing";
  }
  return "";
}

// Runs a fixed command line with `input` on its standard input; true when
// it succeeded.
bool RunWithInput(const std::string& command, const std::string& input) {
  FILE* pipe = ::popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  const bool written = std::fwrite(input.data(), 1, input.size(), pipe) == input.size();
  const int status = ::pclose(pipe);
  return written && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

LocalUser::LocalUser() {
  if (const std::string problem = Problem(); !problem.empty()) {
    ADD_FAILURE() << "cannot make a local user for the login test: " << problem;
    return;
  }
  name_ = "korvex" + RandomText(8, "abcdefghijklmnopqrstuvwxyz0123456789");
  password_ = RandomText(20, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  // The comment says what the user is, should a killed test leave it.
  const std::string add =
      "/usr/sbin/useradd --no-create-home --shell /usr/sbin/nologin "
      "--comment 'KORVEX login test, removable' " +
      name_ + " >/dev/null 2>&1";
  if (!RunWithInput(add, "")) {
    ADD_FAILURE() << "useradd " << name_ << " failed";
    return;
  }
  made_ = RunWithInput("/usr/sbin/chpasswd", name_ + ":" + password_ + "\n");
  if (!made_) ADD_FAILURE() << "chpasswd for " << name_ << " failed";
}

LocalUser::~LocalUser() {
  if (name_.empty()) return;
  if (!RunWithInput("/usr/sbin/userdel " + name_ + " >/dev/null 2>&1", "")) {
    ADD_FAILURE() << "userdel " << name_ << " failed";
  }
}

}  // namespace korvex::testing
