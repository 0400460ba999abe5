// The tests' own network printer: an IPP Everywhere printer simulator
// (ippeveprinter) on 127.0.0.1, with the private message bus and DNS-SD
// daemon it needs, all started and stopped by the tests.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::testing {

// A private dbus-daemon (a system bus on a socket of its own) and an
// avahi-daemon restricted to the loopback interface that uses it. The
// avahi-daemon runs in a mount namespace of its own, with a private /run,
// so it never meets the machine's daemon nor another test's. Both are
// stopped by their process ids when the object goes.
class PrivateDnsSd {
 public:
  explicit PrivateDnsSd(std::filesystem::path folder);
  ~PrivateDnsSd();
  PrivateDnsSd(const PrivateDnsSd&) = delete;
  PrivateDnsSd& operator=(const PrivateDnsSd&) = delete;

  // True when the programs are installed; tests skip without them.
  static bool Available();
  bool started() const { return avahi_pid_ > 0; }
  // The value of DBUS_SYSTEM_BUS_ADDRESS that reaches the private bus.
  std::string bus_address() const { return "unix:path=" + (folder_ / "bus.sock").string(); }
  std::string LogTail() const;

 private:
  void Stop();
  std::filesystem::path folder_;
  pid_t bus_pid_ = -1;
  pid_t avahi_pid_ = -1;
};

// One ippeveprinter on a free port of 127.0.0.1, registered on the
// private DNS-SD daemon. Each document it prints goes through a command
// that keeps the document and does what the test set with SetPrinter:
// "print" prints at once; any other word is a printer-state-reason
// ("media-jam-error", "media-empty-error") reported while the document
// waits, until the printer is set to "print" again; "hang" waits without
// a word.
//
//   PrivateDnsSd dns_sd(folder);
//   PrivateIppPrinter printer(dns_sd, folder, "office", {"application/pdf"});
//   ... print to printer.uri() ...
//   EXPECT_EQ(printer.KeptDocuments().size(), 1);
class PrivateIppPrinter {
 public:
  // Whether the printer announces itself on DNS-SD (as _ipp._tcp and
  // _ipps._tcp, with host name localhost); by default it does not.
  enum class Announced { kNo, kYes };
  // What the printer asks of its clients: nothing, or a login (Basic,
  // checked by the system's PAM service for the print spooler).
  enum class Access { kOpen, kLogin };
  // `formats` are the document formats besides application/octet-stream,
  // which the printer always takes. Its make is "Korvex".
  PrivateIppPrinter(const PrivateDnsSd& dns_sd, std::filesystem::path folder, std::string name,
                    std::vector<std::string> formats, std::string model = "Korvex Test Printer",
                    Announced announced = Announced::kNo, Access access = Access::kOpen);
  ~PrivateIppPrinter();
  PrivateIppPrinter(const PrivateIppPrinter&) = delete;
  PrivateIppPrinter& operator=(const PrivateIppPrinter&) = delete;

  static bool Available();
  static std::filesystem::path DefaultParent();
  bool started() const { return pid_ > 0; }
  int port() const { return port_; }
  // ipp://127.0.0.1:PORT/ipp/print
  std::string uri() const;

  void SetPrinter(std::string_view mode);
  // The documents the printer has printed, in order, as file paths.
  std::vector<std::filesystem::path> KeptDocuments() const;
  bool WaitForKeptDocuments(std::size_t count, double seconds = 10) const;
  // The printer's output, for a failing test's message.
  std::string LogTail() const;
  // The jobs the printer has not finished (pending, held, processing).
  int ActiveJobs() const;
  // Waits until the printer's latest job has ended, up to `seconds`; its
  // state: "completed", "canceled", "aborted", or the state it is still in.
  std::string WaitForLastJobEnd(double seconds = 10) const;

 private:
  void Stop();
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that takes connections and never says a word:
// a printer that does not answer.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  std::string uri() const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A fresh folder under `parent`; empty when it cannot be made.
std::filesystem::path MakeRigFolder(const std::filesystem::path& parent, std::string_view stem);

// A TCP port on 127.0.0.1 that nothing listens on at the moment.
int FreePort();

}  // namespace korvex::testing
