// One connection to an IPP server whose every exchange is bounded by a timeout and gives way to
// signals.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/os/wait.h"
#include "platform/password_asker.h"
#include "platform/pdf/spool_document.h"
#include "platform/spooler/cups_login.h"
#include "platform/spooler/host_lookup.h"
#include "platform/spooler/spooler_faults.h"

typedef struct _http_s http_t;
typedef struct _ipp_s ipp_t;

namespace korvex {

struct IppMessageDeleter {
  void operator()(ipp_t* ipp) const;
};
// An IPP request or response, owned.
using IppMessage = std::unique_ptr<ipp_t, IppMessageDeleter>;

// Where a connection goes.
struct HttpEndpoint {
  // Empty: the print spooler that libcups is set up for (CUPS_SERVER,
  // client.conf, the local socket), on its port, with its encryption.
  std::string host;
  int port = 0;
  bool secure = false;  // TLS from the start (ipps://)
};

// A connection to the print spooler or a network printer, through libcups.
// Every exchange (connecting, a request and its answer, a document sent
// with its request) is bounded by the timeout on the program's clock:
// libcups's waits are cut into short slices, and between them the
// deadline and the program's termination signals are looked at. An
// exchange that gets no answer in time ends with timed_out(); one that a
// termination signal cuts short ends the run through ProgramEnd once
// libcups has returned, except while quiet (a cancel as the run ends),
// when the signal only cuts the exchange short.
class BoundedHttp {
 public:
  // A server that wants a login gets the password `login` asks the user
  // for (CupsLogin); the time the user takes is not the server's. Null:
  // such a server is refused (kLoginRefused). The endpoint's host name is
  // looked up with `lookup` at each connection, within the exchange's bound.
  BoundedHttp(HttpEndpoint endpoint, std::chrono::milliseconds timeout, Clock& clock,
              PasswordAsker* login = nullptr, HostLookup lookup = LookUpWithSystem);
  ~BoundedHttp();
  BoundedHttp(const BoundedHttp&) = delete;
  BoundedHttp& operator=(const BoundedHttp&) = delete;

  // Runs `call` (libcups's calls on the connection) as one exchange,
  // connecting first when not connected; false when no connection could
  // be made (see LastAnswer).
  bool Exchange(const std::function<void(http_t*)>& call);
  // Sends `request` to `resource` ("/", "/ipp/print") and reads its answer;
  // nothing when no answer came (see LastAnswer). Connects first when not
  // connected.
  IppMessage Request(IppMessage request, const std::string& resource);
  // Sends `request` with `document` as its data, in chunks, and reads its
  // answer. Each chunk taken by the server starts the timeout again, so a
  // slow link is no fault while it makes progress.
  IppMessage RequestWithDocument(IppMessage request, const std::string& resource,
                                 const SpoolDocument& document);

  // How the last exchange went: libcups's status, kUnreachable when nothing
  // listens at the address, kConnectionLost when the connection broke or
  // no answer came in time, kLoginRefused when the server wanted a login
  // that was not given.
  SpoolerAnswer LastAnswer() const;
  // True when the last exchange got no answer within the timeout.
  bool timed_out() const { return timed_out_; }
  // Drops the connection; the next exchange connects again.
  void Disconnect() noexcept;

  // While one is in scope, exchanges never throw (for cancelling a job as
  // the run ends).
  class Quiet {
   public:
    explicit Quiet(BoundedHttp& http) : http_(http), was_(http.quiet_) { http_.quiet_ = true; }
    ~Quiet() { http_.quiet_ = was_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    BoundedHttp& http_;
    bool was_;
  };

  // libcups's waits are cut into slices this long.
  static constexpr std::chrono::milliseconds kSlice{100};

 private:
  // Starts an exchange: its deadline is the timeout from now.
  void Start();
  // Connects in short attempts until the deadline; false when that fails.
  bool Connect();
  // The connection to the endpoint's addresses, looked up within the
  // deadline; false when there is none.
  bool Open();
  // After libcups returns: a termination signal that cut the exchange short
  // ends the run here, unless quiet.
  void ActOnSignals();
  // Sends `request` and `document` after it; false when that broke off.
  bool SendDocumentData(http_t* http, ipp_t* request, const std::string& resource,
                        const SpoolDocument& document);
  static int KeepWaiting(http_t* http, void* self);

  HttpEndpoint endpoint_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  HostLookup lookup_;
  http_t* http_ = nullptr;
  Clock::Time deadline_{};
  std::optional<SpoolerAnswer> failure_;  // how the exchange failed before any answer
  bool timed_out_ = false;
  bool interrupted_ = false;
  bool quiet_ = false;
  CupsLogin login_;
};

}  // namespace korvex
