// libcups's password prompt answered by the program's own asker, never on the terminal.
#pragma once

#include <exception>
#include <string>

#include "platform/os/wait.h"
#include "platform/password_asker.h"

typedef struct _http_s http_t;

namespace korvex {

// The login of a connection to a print server. libcups asks for a password
// when the server answers a request with "log in first"; left to itself it
// would read one from the terminal. While an exchange of this login is in
// progress it asks the program's PasswordAsker instead: at most kTries
// times for one exchange (libcups asks again after each refused password),
// after which, or when the user gives up, the request fails as refused.
// Without an asker nothing is asked and the request fails the same way.
//
// The password is kept only until libcups has taken it for the request:
// it is wiped at the next question and when the exchange ends.
class CupsLogin {
 public:
  static constexpr int kTries = 3;

  // `asker` may be null; it must outlive the login.
  CupsLogin(PasswordAsker* asker, Clock& clock);
  ~CupsLogin();
  CupsLogin(const CupsLogin&) = delete;
  CupsLogin& operator=(const CupsLogin&) = delete;

  // One exchange with the server (libcups's calls for one request): while
  // it is in scope libcups's password prompt is this login's. The time the
  // user spends answering is added to `deadline`, so that it never counts
  // against the server's time-out. An exchange that may not ask (a job
  // cancelled as the run ends, when nobody may be kept waiting) refuses
  // every login without asking.
  class Exchange {
   public:
    Exchange(CupsLogin& login, Clock::Time& deadline, bool may_ask = true);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    // After libcups has returned: what the asker threw (the run ending on
    // a signal while the question was up) is thrown on here.
    void Finish();

   private:
    CupsLogin& login_;
  };

  // True when the last exchange was refused a login: the user gave up, or
  // kTries passwords were refused.
  bool refused() const { return refused_; }

  // libcups's prompt (cupsSetPasswordCB2): the password for the request, or
  // null to give the request up. Public for the tests.
  static const char* Answer(const char* prompt, http_t* http, const char* method,
                            const char* resource, void* login);

 private:
  const char* Ask(http_t* http);

  PasswordAsker* asker_;
  Clock& clock_;
  Clock::Time* deadline_ = nullptr;  // the exchange's, while one is in progress
  std::string password_;
  int asked_ = 0;
  bool may_ask_ = false;
  bool refused_ = false;
  std::exception_ptr thrown_;
};

// Makes libcups's prompt on this thread refuse every login without asking
// anyone, as it stands between exchanges.
void RefuseCupsLogins() noexcept;

}  // namespace korvex
