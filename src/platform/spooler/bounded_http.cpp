// Bounded exchanges with an IPP server: connecting in short attempts,
// libcups's waits cut into slices, the deadline and the signals between them.
#include "platform/spooler/bounded_http.h"

#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/os/signals.h"

namespace korvex {
namespace {

// Documents go out in chunks of this size.
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

void IppMessageDeleter::operator()(ipp_t* ipp) const { ippDelete(ipp); }

BoundedHttp::BoundedHttp(HttpEndpoint endpoint, std::chrono::milliseconds timeout, Clock& clock,
                         PasswordAsker* login, HostLookup lookup)
    : endpoint_(std::move(endpoint)),
      timeout_(timeout),
      clock_(clock),
      lookup_(std::move(lookup)),
      login_(login, clock) {}

BoundedHttp::~BoundedHttp() { Disconnect(); }

void BoundedHttp::Disconnect() noexcept {
  if (http_ != nullptr) httpClose(http_);
  http_ = nullptr;
}

void BoundedHttp::Start() {
  deadline_ = clock_.Now() + std::chrono::nanoseconds(timeout_);
  failure_.reset();
  timed_out_ = false;
  interrupted_ = false;
}

// Called by libcups each time a slice of its wait passed without a word
// from the server: 1 waits on, 0 gives the exchange up.
int BoundedHttp::KeepWaiting(http_t* /*http*/, void* self) {
  auto& bounded = *static_cast<BoundedHttp*>(self);
  if (TerminationPending()) {
    bounded.interrupted_ = true;
    return 0;
  }
  if (bounded.clock_.Now() >= bounded.deadline_) {
    bounded.timed_out_ = true;
    return 0;
  }
  return 1;
}

void BoundedHttp::ActOnSignals() {
  if (interrupted_ && !quiet_) ActOnPendingSignals();
}

// Connects in attempts of one slice each until the deadline, so that a
// termination signal is heeded at once. A server that refuses at once is
// unreachable; one that lets the time run out did not answer. The waits
// are bounded before the first attempt, so a TLS handshake is too.
bool BoundedHttp::Connect() {
  if (http_ != nullptr && httpGetFd(http_) >= 0) return true;
  if (http_ == nullptr && !Open()) return false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - clock_.Now());
    if (left.count() <= 0) {
      timed_out_ = true;
      break;
    }
    const auto slice = std::min(left, kSlice);
    const auto start = clock_.Now();
    if (httpReconnect2(http_, static_cast<int>(slice.count()), nullptr) == 0) return true;
    if (TerminationPending()) interrupted_ = true;
    if (timed_out_ || interrupted_) break;
    // Refused well within the slice: nothing listens there.
    if (clock_.Now() - start < std::chrono::nanoseconds(slice) / 2) {
      Disconnect();
      failure_ = SpoolerAnswer::kUnreachable;
      return false;
    }
  }
  Disconnect();
  failure_ = SpoolerAnswer::kConnectionLost;
  return false;
}

// The host name is looked up on a helper thread within the deadline (a
// name server that does not answer is a server that does not answer);
// the connection is then made to the addresses found.
bool BoundedHttp::Open() {
  const bool spooler = endpoint_.host.empty();
  const std::string host = spooler ? std::string(cupsServer()) : endpoint_.host;
  const int port = spooler ? ippPort() : endpoint_.port;
  const http_encryption_t encryption = spooler            ? cupsEncryption()
                                       : endpoint_.secure ? HTTP_ENCRYPTION_ALWAYS
                                                          : HTTP_ENCRYPTION_IF_REQUESTED;
  AddressList addresses;
  switch (LookUpHost(host, port, clock_, deadline_, quiet_, addresses, lookup_)) {
    case HostLookupEnd::kFound:
      break;
    case HostLookupEnd::kNoSuchHost:
      failure_ = SpoolerAnswer::kUnreachable;
      return false;
    case HostLookupEnd::kLate:
      timed_out_ = true;
      failure_ = SpoolerAnswer::kConnectionLost;
      return false;
    case HostLookupEnd::kInterrupted:
      interrupted_ = true;
      failure_ = SpoolerAnswer::kConnectionLost;
      return false;
  }
  // No time to connect: the connection is made in the slices that follow.
  http_ = httpConnect2(host.c_str(), port, addresses.get(), AF_UNSPEC, encryption, 1, 0, nullptr);
  if (http_ == nullptr) {
    failure_ = SpoolerAnswer::kUnreachable;
    return false;
  }
  httpSetTimeout(http_, std::chrono::duration<double>(kSlice).count(), &BoundedHttp::KeepWaiting,
                 this);
  return true;
}

bool BoundedHttp::Exchange(const std::function<void(http_t*)>& call) {
  Start();
  // libcups asks for a password through the login while it runs the call;
  // a quiet exchange (a cancel as the run ends) keeps nobody waiting.
  CupsLogin::Exchange login(login_, deadline_, !quiet_);
  if (!Connect()) {
    ActOnSignals();
    return false;
  }
  call(http_);
  login.Finish();
  if (timed_out_ || interrupted_) failure_ = SpoolerAnswer::kConnectionLost;
  ActOnSignals();
  return true;
}

IppMessage BoundedHttp::Request(IppMessage request, const std::string& resource) {
  IppMessage response;
  Exchange([&](http_t* http) {
    response.reset(cupsDoRequest(http, request.release(), resource.c_str()));
  });
  return response;
}

IppMessage BoundedHttp::RequestWithDocument(IppMessage request, const std::string& resource,
                                            const SpoolDocument& document) {
  IppMessage response;
  Exchange([&](http_t* http) {
    if (SendDocumentData(http, request.get(), resource, document)) {
      response.reset(cupsGetResponse(http, resource.c_str()));
    }
  });
  return response;
}

bool BoundedHttp::SendDocumentData(http_t* http, ipp_t* request, const std::string& resource,
                                   const SpoolDocument& document) {
  if (cupsSendRequest(http, request, resource.c_str(), CUPS_LENGTH_VARIABLE) !=
      HTTP_STATUS_CONTINUE) {
    failure_ = SpoolerAnswer::kConnectionLost;
    return false;
  }
  std::vector<char> chunk(kChunk);
  std::int64_t offset = 0;
  while (offset < document.size()) {
    const ssize_t got = ::pread(document.descriptor(), chunk.data(), chunk.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The request is left half sent: the connection cannot be used again.
      failure_ = SpoolerAnswer::kOtherError;
      Disconnect();
      return false;
    }
    if (cupsWriteRequestData(http, chunk.data(), static_cast<std::size_t>(got)) !=
        HTTP_STATUS_CONTINUE) {
      failure_ = SpoolerAnswer::kConnectionLost;
      return false;
    }
    offset += got;
    // The server took the chunk: its time starts again.
    deadline_ = clock_.Now() + std::chrono::nanoseconds(timeout_);
  }
  return true;
}

SpoolerAnswer BoundedHttp::LastAnswer() const {
  if (login_.refused()) return SpoolerAnswer::kLoginRefused;
  if (failure_) return *failure_;
  switch (cupsLastError()) {
    case IPP_STATUS_OK:
    case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
    case IPP_STATUS_OK_CONFLICTING:
      return SpoolerAnswer::kOk;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return SpoolerAnswer::kNotFound;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return SpoolerAnswer::kNotAccepting;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return SpoolerAnswer::kConnectionLost;
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return SpoolerAnswer::kLoginRefused;
    case IPP_STATUS_ERROR_INTERNAL:
      // libcups's status for a request that got no answer at all.
      if (http_ == nullptr || httpError(http_) != 0 || httpGetState(http_) == HTTP_STATE_ERROR) {
        return SpoolerAnswer::kConnectionLost;
      }
      return SpoolerAnswer::kOtherError;
    default:
      return SpoolerAnswer::kOtherError;
  }
}

}  // namespace korvex
