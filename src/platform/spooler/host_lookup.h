// Looking up a print server's host name within a deadline, giving way to signals.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/os/wait.h"

typedef struct http_addrlist_s http_addrlist_t;

namespace korvex {

struct AddressListDeleter {
  void operator()(http_addrlist_t* list) const;
};
// The addresses a host name stands for, as libcups connects to them.
using AddressList = std::unique_ptr<http_addrlist_t, AddressListDeleter>;

// A blocking lookup: the addresses of `host` for `port`, null when the
// name stands for none (no such host).
using HostLookup = std::function<AddressList(const std::string& host, int port)>;
// The system's lookup through libcups (getaddrinfo: /etc/hosts, DNS,
// mDNS as the machine is set up); it takes no deadline and no signal.
AddressList LookUpWithSystem(const std::string& host, int port);

// How a bounded lookup ended.
enum class HostLookupEnd {
  kFound,        // `addresses` holds them
  kNoSuchHost,   // the name stands for no address
  kLate,         // no answer by the deadline
  kInterrupted,  // a termination signal arrived (quiet lookups only)
};

// Looks `host` up with `lookup` on a helper thread, waiting through the
// one wait until `deadline` on `clock`. A termination signal ends the run
// meanwhile (ProgramEnd), or, where `quiet` (nothing may throw), ends the
// wait with kInterrupted. A lookup not done in time is left to finish on
// its own.
HostLookupEnd LookUpHost(const std::string& host, int port, Clock& clock, Clock::Time deadline,
                         bool quiet, AddressList& addresses,
                         const HostLookup& lookup = LookUpWithSystem);

}  // namespace korvex
