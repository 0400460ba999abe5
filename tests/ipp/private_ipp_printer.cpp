// The tests' network printer: ippeveprinter with a private bus and DNS-SD daemon.
#include "private_ipp_printer.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The test process's environment, which Environment copies for each spawned daemon.
extern char** environ;

namespace korvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fixed paths. Available() requires each one to be executable before any test tries to spawn it.
constexpr const char* kIppEvePrinter = "/usr/sbin/ippeveprinter";
constexpr const char* kAvahiDaemon = "/usr/sbin/avahi-daemon";
constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kUnshare = "/usr/bin/unshare";

// Truncates any previous contents. Returns false if the file could not be opened or written.
bool WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// A missing or unreadable file gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Scans back from the end until lines + 1 newlines are seen, then returns from the last one seen.
// For "a\nb\nc\n" with lines = 1, the trailing newline counts once, the scan stops at index 3, and
// the result is "\nc\n".
std::string Tail(const fs::path& path, std::size_t lines) {
  const std::string text = ReadFile(path);
  std::size_t start = text.size();
  for (std::size_t seen = 0; start > 0 && seen <= lines;) {
    if (text[--start] == '\n') ++seen;
  }
  return text.substr(start);
}

// The environment of the test, with `extra` entries in place of any of
// the same name.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  // Entries are matched by their name up to and including "=". For example, an extra "PATH=/x"
  // drops the inherited PATH, and every extra is appended at the end.
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& e) {
      return text.substr(0, text.find('=') + 1) == e.substr(0, e.find('=') + 1);
    });
    if (!replaced) entries.emplace_back(text);
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

// The pointers point into `texts`, so `texts` must stay alive and unchanged while they are used.
// The trailing nullptr ends argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Spawns `command` with `environment`, its input from /dev/null and its
// output appended to `log`; signals at their default handling.
pid_t Spawn(std::vector<std::string> command, std::vector<std::string> environment,
            const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  // stderr goes to the same log as stdout, so readiness messages and errors can be searched and
  // shown in one file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // Closes every other inherited descriptor, so the child holds none of the test's sockets or
  // files.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  // Every signal except SIGKILL and SIGSTOP, which cannot be changed, is reset to default
  // handling, and the signal mask is emptied. A signal ignored or blocked in the test therefore
  // still reaches the daemon.
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(environment);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so command[0] must be a full path.
  const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// waitpid with WNOHANG returns 0 only while the child lives. Once it has exited, the call reaps
// it, and later calls return -1, which also counts as not running.
bool Running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

// Stops `pid` by its id: SIGTERM, then SIGKILL when it lingers.
void StopProcess(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // Gives the process up to 100 × 20 ms = 2 s to exit on SIGTERM.
  for (int i = 0; i < 100 && Running(pid); ++i) std::this_thread::sleep_for(20ms);
  if (Running(pid)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  // Resetting the pid makes a second Stop, such as the destructor's after an explicit Stop, do
  // nothing.
  pid = -1;
}

// Waits until `ready` holds, or `pid` exits, or `seconds` pass.
template <typename Ready>
bool WaitUntilReady(pid_t pid, double seconds, Ready ready) {
  // `ready` is checked before the exit test, so a condition met just as the process exits still
  // counts. Returns false on exit or timeout.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    if (!Running(pid)) return false;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

bool CanConnect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

// A system-type bus that listens only on `socket` and lets every user own any name and send or
// receive any message, so avahi-daemon and ippeveprinter can use it without root policy files.
std::string BusConfiguration(const fs::path& socket) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>system</type>\n"
         "  <listen>unix:path=" +
         socket.string() +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow user=\"*\"/>\n"
         "    <allow own=\"*\"/>\n"
         "    <allow send_type=\"method_call\"/>\n"
         "    <allow send_type=\"signal\"/>\n"
         "    <allow send_type=\"method_return\"/>\n"
         "    <allow send_type=\"error\"/>\n"
         "    <allow receive_type=\"method_call\"/>\n"
         "    <allow receive_type=\"signal\"/>\n"
         "    <allow receive_type=\"method_return\"/>\n"
         "    <allow receive_type=\"error\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// Avahi limited to IPv4 on the loopback interface, with no wide-area lookups and a rate-limit
// burst high enough that repeated registrations in tests are not throttled.
constexpr std::string_view kAvahiConfiguration =
    "[server]\n"
    "use-ipv4=yes\n"
    "use-ipv6=no\n"
    "allow-interfaces=lo\n"
    "enable-dbus=yes\n"
    "ratelimit-interval-usec=1000000\n"
    "ratelimit-burst=1000\n"
    "[wide-area]\n"
    "enable-wide-area=no\n"
    "[publish]\n"
    "publish-hinfo=no\n"
    "publish-workstation=no\n";

// The printer's command: keeps the document, then reports the reason the
// mode file names until the mode is "print" again. It gives up when the
// mode file is gone, so a printer stopped while it waits leaves no loop.
std::string PrintCommand(const fs::path& folder) {
  // The mode file drives the command. "print" lets it keep the document. "hang" waits without
  // reporting. Any other word is reported on stderr as "STATE: +word" and withdrawn as "STATE:
  // -word" when the mode changes. Kept copies get a 3-digit sequence prefix, such as 001-job.pdf,
  // so they sort in arrival order.
  const std::string mode = (folder / "mode").string();
  const std::string kept = (folder / "kept").string();
  return "#!/bin/sh\n"
         "reported=\n"
         "while :; do\n"
         "  mode=$(cat '" +
         mode +
         "') || exit 1\n"
         "  [ \"$mode\" = print ] && break\n"
         "  if [ \"$mode\" != \"$reported\" ]; then\n"
         "    [ -n \"$reported\" ] && [ \"$reported\" != hang ] && echo \"STATE: -$reported\" >&2\n"
         "    [ \"$mode\" != hang ] && echo \"STATE: +$mode\" >&2\n"
         "    reported=$mode\n"
         "  fi\n"
         "  sleep 0.05\n"
         "done\n"
         "[ -n \"$reported\" ] && [ \"$reported\" != hang ] && echo \"STATE: -$reported\" >&2\n"
         "n=$(ls '" +
         kept +
         "' | wc -l)\n"
         "cp \"$1\" '" +
         kept +
         "'/$(printf %03d $((n + 1)))-\"$(basename \"$1\")\"\n"
         "exit 0\n";
}

}  // namespace

// mkdtemp replaces the XXXXXX with unique characters and creates the folder. Returns an empty path
// on failure.
fs::path MakeRigFolder(const fs::path& parent, std::string_view stem) {
  std::error_code error;
  fs::create_directories(parent, error);
  std::string pattern = (parent / (std::string(stem) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Binding to port 0 lets the kernel choose a free loopback port, which is read back and then
// released. Returns 0 if bind or getsockname fails.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  int port = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

bool PrivateDnsSd::Available() {
  return ::access(kAvahiDaemon, X_OK) == 0 && ::access(kDbusDaemon, X_OK) == 0 &&
         ::access(kUnshare, X_OK) == 0;
}

// Starts a private bus, then avahi-daemon on it. Any failure is reported as a test failure and
// stops whatever was already started.
PrivateDnsSd::PrivateDnsSd(fs::path folder) : folder_(std::move(folder)) {
  std::error_code error;
  fs::create_directories(folder_, error);
  const fs::path socket = folder_ / "bus.sock";
  if (!WriteFile(folder_ / "bus.conf", BusConfiguration(socket)) ||
      !WriteFile(folder_ / "avahi.conf", kAvahiConfiguration)) {
    ADD_FAILURE() << "cannot write the DNS-SD configuration in " << folder_;
    return;
  }
  const fs::path log = folder_ / "dns-sd.log";
  // --nofork keeps the daemon as the spawned process, so bus_pid_ can stop it.
  bus_pid_ = Spawn({kDbusDaemon, "--nofork", "--config-file=" + (folder_ / "bus.conf").string()},
                   Environment({}), log);
  // The bus socket file appearing is taken as the sign that the bus accepts connections.
  if (bus_pid_ <= 0 || !WaitUntilReady(bus_pid_, 10, [&] { return fs::exists(socket); })) {
    ADD_FAILURE() << "the private dbus-daemon did not start\n" << LogTail();
    Stop();
    return;
  }
  // A private /run keeps the daemon's pid file and socket its own; a user
  // namespace lets a user other than root do that.
  std::vector<std::string> command = {kUnshare, "--mount", "--propagation", "private"};
  if (::geteuid() != 0) command.emplace_back("--map-root-user");
  // /run is mounted as a private tmpfs inside the new mount namespace. exec then makes the daemon
  // take over the shell's process, so avahi_pid_ stops the daemon itself.
  const std::string avahi = std::string("mount -t tmpfs tmpfs /run && exec ") + kAvahiDaemon +
                            " --no-drop-root --no-chroot --no-rlimits --no-proc-title -f " +
                            (folder_ / "avahi.conf").string();
  command.insert(command.end(), {"/bin/sh", "-c", avahi});
  // Points avahi-daemon at the private bus instead of the system one.
  avahi_pid_ = Spawn(command, Environment({"DBUS_SYSTEM_BUS_ADDRESS=" + bus_address()}), log);
  // Both daemons log to one file, and avahi's startup message in it marks readiness.
  if (avahi_pid_ <= 0 || !WaitUntilReady(avahi_pid_, 30, [&] {
        return ReadFile(log).find("Server startup complete") != std::string::npos;
      })) {
    ADD_FAILURE() << "the private avahi-daemon did not start\n" << LogTail();
    Stop();
  }
}

PrivateDnsSd::~PrivateDnsSd() { Stop(); }

// Avahi is stopped before the bus it depends on.
void PrivateDnsSd::Stop() {
  StopProcess(avahi_pid_);
  StopProcess(bus_pid_);
}

std::string PrivateDnsSd::LogTail() const { return Tail(folder_ / "dns-sd.log", 30); }

bool PrivateIppPrinter::Available() {
  return ::access(kIppEvePrinter, X_OK) == 0 && PrivateDnsSd::Available();
}

fs::path PrivateIppPrinter::DefaultParent() { return fs::path(KORVEX_BINARY_DIR) / "ipp-printers"; }

// Writes the print command and mode, picks a port, and runs ippeveprinter against the private bus.
// It is ready once the port accepts connections.
PrivateIppPrinter::PrivateIppPrinter(const PrivateDnsSd& dns_sd, fs::path folder, std::string name,
                                     std::vector<std::string> formats, std::string model,
                                     Announced announced, Access access)
    : folder_(std::move(folder)) {
  std::error_code error;
  fs::create_directories(folder_ / "kept", error);
  fs::create_directories(folder_ / "spool", error);
  const fs::path command = folder_ / "print.sh";
  // The mode starts as "print", so documents are kept without delay until SetPrinter changes it.
  if (!WriteFile(command, PrintCommand(folder_)) || !WriteFile(folder_ / "mode", "print")) {
    ADD_FAILURE() << "cannot write the printer's command in " << folder_;
    return;
  }
  // owner_all makes the script executable for ippeveprinter.
  fs::permissions(command, fs::perms::owner_all);
  std::string format_list;
  for (const std::string& format : formats)
    format_list += (format_list.empty() ? "" : ",") + format;
  port_ = FreePort();
  std::vector<std::string> arguments = {kIppEvePrinter};
  // -r off turns off DNS-SD registration, so the printer can only be reached by its URI.
  if (announced == Announced::kNo) arguments.insert(arguments.end(), {"-r", "off"});
  if (access == Access::kLogin) arguments.insert(arguments.end(), {"-A", "--pam-service", "cups"});
  // -k keeps job files, -c runs the print command for each job, -d sets the spool folder, -f lists
  // the accepted formats, and -M and -m give the make and model. The printer name comes last.
  arguments.insert(arguments.end(), {"-n", "localhost", "-p", std::to_string(port_), "-k", "-c",
                                     command.string(), "-d", (folder_ / "spool").string(), "-f",
                                     format_list, "-M", "Korvex", "-m", model, name});
  pid_ = Spawn(arguments, Environment({"DBUS_SYSTEM_BUS_ADDRESS=" + dns_sd.bus_address()}),
               folder_ / "printer.log");
  if (pid_ <= 0 || !WaitUntilReady(pid_, 30, [&] { return CanConnect(port_); })) {
    ADD_FAILURE() << "ippeveprinter did not start\n" << LogTail();
    Stop();
  }
}

PrivateIppPrinter::~PrivateIppPrinter() { Stop(); }

void PrivateIppPrinter::Stop() { StopProcess(pid_); }

std::string PrivateIppPrinter::uri() const {
  return "ipp://127.0.0.1:" + std::to_string(port_) + "/ipp/print";
}

// "print" lets a waiting job finish, "hang" stalls it silently, and any other word is reported by
// the command as a printer state.
void PrivateIppPrinter::SetPrinter(std::string_view mode) {
  // Written whole and renamed, so the command never reads half a word.
  const fs::path next = folder_ / "mode.next";
  WriteFile(next, mode);
  fs::rename(next, folder_ / "mode");
}

// Sorting by file name puts documents in the order the command kept them, because of the 3-digit
// prefix. A missing folder gives an empty list.
std::vector<fs::path> PrivateIppPrinter::KeptDocuments() const {
  std::vector<fs::path> kept;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder_ / "kept", error)) {
    kept.push_back(entry.path());
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

bool PrivateIppPrinter::WaitForKeptDocuments(std::size_t count, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (KeptDocuments().size() < count) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string PrivateIppPrinter::LogTail() const { return Tail(folder_ / "printer.log", 40); }

namespace {

// The states of the printer's jobs of `which` ("all", "not-completed"), by
// job id.
std::vector<std::pair<int, int>> JobStates(int port, const char* which) {
  std::vector<std::pair<int, int>> states;
  // A blocking connection with a 5-second timeout. If it cannot connect, the list stays empty.
  http_t* http = httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                              5000, nullptr);
  if (http == nullptr) return states;
  const std::string uri = "ipp://127.0.0.1:" + std::to_string(port) + "/ipp/print";
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
  const char* wanted[] = {"job-id", "job-state"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  ipp_t* response = cupsDoRequest(http, request, "/ipp/print");
  // job-id precedes job-state within each job's group, so each state is paired with the id seen
  // last.
  int id = 0;
  for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
       attribute = ippNextAttribute(response)) {
    const char* name = ippGetName(attribute);
    if (name == nullptr) continue;
    if (std::strcmp(name, "job-id") == 0) id = ippGetInteger(attribute, 0);
    if (std::strcmp(name, "job-state") == 0) states.emplace_back(id, ippGetInteger(attribute, 0));
  }
  ippDelete(response);
  httpClose(http);
  // Sorted by job id, so back() is the job with the highest id.
  std::sort(states.begin(), states.end());
  return states;
}

}  // namespace

// Counts the jobs the printer reports as not completed. This is also 0 if the printer cannot be
// reached.
int PrivateIppPrinter::ActiveJobs() const {
  return static_cast<int>(JobStates(port_, "not-completed").size());
}

// Returns "" when there are no jobs. Otherwise it returns the job-state keyword of the
// highest-numbered job once that job is canceled, aborted or completed, or when the time runs out,
// such as "completed" or "processing".
std::string PrivateIppPrinter::WaitForLastJobEnd(double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const std::vector<std::pair<int, int>> states = JobStates(port_, "all");
    if (states.empty()) return "";
    const int state = states.back().second;
    if (state >= IPP_JSTATE_CANCELED || std::chrono::steady_clock::now() >= end) {
      return ippEnumString("job-state", state);
    }
    std::this_thread::sleep_for(50ms);
  }
}

// Binds and listens on a kernel-chosen loopback port. Nothing here accepts or answers, so a client
// connecting to uri() gets no reply.
SilentListener::SilentListener() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fd_, 8) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
  }
  // Reads back the port the kernel chose for the bind to port 0.
  port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() { ::close(fd_); }

std::string SilentListener::uri() const {
  return "ipp://127.0.0.1:" + std::to_string(port_) + "/ipp/print";
}

}  // namespace korvex::testing
