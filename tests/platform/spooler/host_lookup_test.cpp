// Tests of the bounded host-name lookup and of a network printer's
// connection behind it: a lookup that does not answer in time, a name that
// stands for nothing, a termination signal meanwhile.
#include "platform/spooler/host_lookup.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/ipp/ipp_client.h"
#include "platform/os/signals.h"
#include "platform/program_end.h"

namespace korvex {
namespace {

using namespace std::chrono_literals;

// A lookup that answers only when the test lets it, as a resolver that
// waits on a name server that does not answer.
struct SlowResolver {
  std::atomic<bool> answer{false};
  std::atomic<int> calls{0};
};

HostLookup SlowLookup(const std::shared_ptr<SlowResolver>& resolver) {
  return [resolver](const std::string& host, int port) {
    ++resolver->calls;
    while (!resolver->answer.load()) std::this_thread::sleep_for(1ms);
    return LookUpWithSystem(host == "printer.example" ? "127.0.0.1" : host, port);
  };
}

AddressList NoAddress(const std::string&, int) { return nullptr; }

TEST(HostLookupTest, EndsWithTheAddressesNoSuchHostOrAtTheDeadline) {
  SteadyClock clock;
  AddressList addresses;
  // The system's own lookup of an address and of the loopback's name.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    EXPECT_EQ(LookUpHost(host, 631, clock, clock.Now() + Clock::Time(10s), false, addresses),
              HostLookupEnd::kFound)
        << host;
    ASSERT_NE(addresses, nullptr);
    EXPECT_EQ(httpAddrPort(&addresses->addr), 631);
  }
  EXPECT_EQ(LookUpHost("gone.example", 631, clock, clock.Now() + Clock::Time(10s), false, addresses,
                       NoAddress),
            HostLookupEnd::kNoSuchHost);
  EXPECT_EQ(addresses, nullptr);

  const auto resolver = std::make_shared<SlowResolver>();
  const Clock::Time start = clock.Now();
  EXPECT_EQ(LookUpHost("printer.example", 631, clock, start + Clock::Time(200ms), false, addresses,
                       SlowLookup(resolver)),
            HostLookupEnd::kLate);
  const Clock::Time took = clock.Now() - start;
  EXPECT_GE(took, Clock::Time(200ms));
  EXPECT_LT(took, Clock::Time(5s));
  resolver->answer = true;  // the lookup left behind finishes on its own
}

// A network printer whose name takes longer than the printer timeout to
// look up did not answer (the caller's 24); one whose name stands for
// nothing is unreachable (68), at once.
TEST(HostLookupTest, TheNetworkPrintersRequestIsBoundedByTheLookup) {
  SteadyClock clock;
  IppAddress address = *ParseIppAddress("ipp://printer.example/ipp/print");
  const auto resolver = std::make_shared<SlowResolver>();
  IppClient slow(address, 300ms, clock, nullptr, SlowLookup(resolver));
  IppPrinterDescription description;
  Clock::Time start = clock.Now();
  EXPECT_NE(slow.Describe(description), SpoolerAnswer::kOk);
  EXPECT_TRUE(slow.timed_out());
  EXPECT_GE(clock.Now() - start, Clock::Time(300ms));
  EXPECT_LT(clock.Now() - start, Clock::Time(5s));
  resolver->answer = true;

  IppClient gone(address, 10s, clock, nullptr, NoAddress);
  start = clock.Now();
  EXPECT_EQ(gone.Describe(description), SpoolerAnswer::kUnreachable);
  EXPECT_FALSE(gone.timed_out());
  EXPECT_LT(clock.Now() - start, Clock::Time(5s));
}

// In child processes, so that the handlers never reach the test runner.
[[noreturn]] void SignalDuringALookup(bool quiet) {
  InstallSignalHandlers();
  const auto resolver = std::make_shared<SlowResolver>();  // never answers
  std::thread([] {
    std::this_thread::sleep_for(50ms);
    ::kill(::getpid(), SIGINT);
  }).detach();
  SteadyClock clock;
  AddressList addresses;
  try {
    const HostLookupEnd end =
        LookUpHost("printer.example", 631, clock, clock.Now() + Clock::Time(10s), quiet, addresses,
                   SlowLookup(resolver));
    std::_Exit(end == HostLookupEnd::kInterrupted && TerminationPending() ? 0 : 1);
  } catch (const ProgramEnd& end) {
    std::_Exit(end.status);
  }
}

TEST(HostLookupTest, ATerminationSignalEndsTheLookupsWait) {
  // Helper threads of earlier tests may still run: the child starts afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(SignalDuringALookup(false), ::testing::ExitedWithCode(128 + SIGINT), "");
  // Where nothing may throw, the wait ends and the signal stays for later.
  EXPECT_EXIT(SignalDuringALookup(true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvex
