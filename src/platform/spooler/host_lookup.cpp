// A print server's host name looked up on a helper thread, bounded by the one wait.
#include "platform/spooler/host_lookup.h"

#include <cups/cups.h>

#include "platform/os/helper_thread.h"

namespace korvex {

void AddressListDeleter::operator()(http_addrlist_t* list) const { httpAddrFreeList(list); }

AddressList LookUpWithSystem(const std::string& host, int port) {
  return AddressList(httpAddrGetList(host.c_str(), AF_UNSPEC, std::to_string(port).c_str()));
}

HostLookupEnd LookUpHost(const std::string& host, int port, Clock& clock, Clock::Time deadline,
                         bool quiet, AddressList& addresses, const HostLookup& lookup) {
  // The helper thread owns its answer: it may outlive this call.
  const auto answer = std::make_shared<AddressList>();
  HelperCall call([answer, lookup, host, port] { *answer = lookup(host, port); });
  const bool done =
      quiet ? call.WaitQuietlyUntilDone(clock, deadline) : call.WaitUntilDone(clock, deadline);
  if (!done) return clock.Now() >= deadline ? HostLookupEnd::kLate : HostLookupEnd::kInterrupted;
  addresses = std::move(*answer);
  return addresses ? HostLookupEnd::kFound : HostLookupEnd::kNoSuchHost;
}

}  // namespace korvex
