// Answering libcups's password prompt through the program's asker.
#include "platform/spooler/cups_login.h"

#include <cups/cups.h>

#include <array>

namespace korvex {
namespace {

// A password longer than this cannot reach the server: libcups keeps
// "user:password" in a buffer of HTTP_MAX_VALUE bytes.
constexpr std::size_t kPasswordCapacity = HTTP_MAX_VALUE;

const char* RefuseLogin(const char* /*prompt*/, http_t* /*http*/, const char* /*method*/,
                        const char* /*resource*/, void* /*data*/) {
  return nullptr;
}

// The server as libcups names it in its own prompt: a local socket's path
// is "localhost".
std::string ServerName(http_t* http) {
  std::array<char, HTTP_MAX_HOST> host{};
  const char* name =
      http != nullptr ? httpGetHostname(http, host.data(), static_cast<int>(host.size())) : nullptr;
  if (name == nullptr) name = cupsServer();
  return name[0] == '/' ? "localhost" : name;
}

}  // namespace

void RefuseCupsLogins() noexcept { cupsSetPasswordCB2(&RefuseLogin, nullptr); }

CupsLogin::CupsLogin(PasswordAsker* asker, Clock& clock) : asker_(asker), clock_(clock) {
  password_.reserve(kPasswordCapacity);
  RefuseCupsLogins();
}

CupsLogin::~CupsLogin() { WipeText(password_); }

CupsLogin::Exchange::Exchange(CupsLogin& login, Clock::Time& deadline, bool may_ask)
    : login_(login) {
  login_.deadline_ = &deadline;
  login_.may_ask_ = may_ask;
  login_.asked_ = 0;
  login_.refused_ = false;
  login_.thrown_ = nullptr;
  cupsSetPasswordCB2(&CupsLogin::Answer, &login_);
}

CupsLogin::Exchange::~Exchange() {
  RefuseCupsLogins();
  WipeText(login_.password_);
  login_.deadline_ = nullptr;
}

void CupsLogin::Exchange::Finish() {
  WipeText(login_.password_);
  if (login_.thrown_) {
    const std::exception_ptr thrown = login_.thrown_;
    login_.thrown_ = nullptr;
    std::rethrow_exception(thrown);
  }
}

const char* CupsLogin::Answer(const char* /*prompt*/, http_t* http, const char* /*method*/,
                              const char* /*resource*/, void* login) {
  return static_cast<CupsLogin*>(login)->Ask(http);
}

// Nothing may leave here by an exception (libcups is C): what the asker
// throws is kept for Finish, and the request is given up.
const char* CupsLogin::Ask(http_t* http) {
  WipeText(password_);
  if (asker_ == nullptr || !may_ask_ || asked_ >= kTries || thrown_) {
    refused_ = true;
    return nullptr;
  }
  ++asked_;
  const Clock::Time start = clock_.Now();
  bool given = false;
  try {
    given = asker_->AskPassword({cupsUser(), ServerName(http), asked_}, password_);
  } catch (...) {
    thrown_ = std::current_exception();
    given = false;
  }
  if (deadline_ != nullptr && *deadline_ != kNoDeadline) *deadline_ += clock_.Now() - start;
  if (!given) {
    WipeText(password_);
    refused_ = true;
    return nullptr;
  }
  return password_.c_str();
}

}  // namespace korvex
