// The tests' private cupsd: its folder, configuration, start, queues and stop.
#include "private_spooler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace korvex::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kSystemServerBin = "/usr/lib/cups";
// The PPD of the PDF queue (from cups-filters): a generic PDF printer,
// whose filters pass PDF on to the back end. Given as a file: the
// private spooler's driver helper cannot copy it from the driver list.
constexpr const char* kPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
// A Unix socket's path must fit in sockaddr_un.
constexpr std::size_t kSocketPathLimit = sizeof(sockaddr_un::sun_path) - 1;

void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The spooler's configuration: one Unix socket, nobody else, no browsing,
// everything allowed to the tests; with kLoginToPrint, a job is created
// and its document sent only by a user who logged in with a password.
std::string CupsdConf(const fs::path& folder, PrivateSpooler::Access access) {
  const bool login = access == PrivateSpooler::Access::kLoginToPrint;
  return "Listen " + (folder / "cups.sock").string() +
         "\n"
         "LogLevel info\n"
         "Browsing No\n"
         "BrowseLocalProtocols none\n"
         "WebInterface No\n" +
         (login ? "DefaultAuthType Basic\n" : "DefaultAuthType None\n") +
         "JobRetryInterval 1\n"
         // Queues and jobs are written at once, so a spooler killed (a
         // crash) comes back with them.
         "DirtyCleanInterval 0\n"
         "<Location />\n"
         "  Order allow,deny\n"
         "  Allow all\n"
         "</Location>\n"
         "<Policy default>\n" +
         (login ? "  <Limit Create-Job Print-Job Send-Document>\n"
                  "    AuthType Default\n"
                  "    Require valid-user\n"
                  "    Order deny,allow\n"
                  "    Allow all\n"
                  "  </Limit>\n"
                : "") +
         "  <Limit All>\n"
         "    Order deny,allow\n"
         "    Allow all\n"
         "  </Limit>\n"
         "</Policy>\n";
}

// Every file the spooler writes stays in `folder`. The programs come from
// the system's CUPS, except the back ends, which are only ours.
std::string CupsFilesConf(const fs::path& folder) {
  const auto line = [&](std::string_view key, std::string_view relative) {
    return std::string(key) + " " + (folder / relative).string() + "\n";
  };
  return line("ServerRoot", "etc") + line("ServerBin", "bin") + line("RequestRoot", "spool") +
         line("CacheDir", "cache") + line("StateDir", "state") + line("TempDir", "tmp") +
         line("AccessLog", "log/access_log") + line("ErrorLog", "log/error_log") +
         line("PageLog", "log/page_log") + line("Printcap", "state/printcap") +
         "Sandboxing Relaxed\n";
}

// The environment of a spooler client command: ours, with CUPS_SERVER
// pointing at this spooler.
std::vector<std::string> ClientEnvironment(const std::string& server) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "CUPS_SERVER=", 12) != 0) entries.emplace_back(*entry);
  }
  entries.push_back("CUPS_SERVER=" + server);
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Spawns `command` with `environment`, its standard input from /dev/null
// and its output to `output_fd` (or /dev/null when -1).
pid_t Spawn(std::vector<std::string> command, std::vector<std::string> environment, int output_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (output_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // The test binaries may have signals ignored (SIGPIPE); the spooler and
  // its tools get the default handling back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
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
  const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool CanConnect(const std::string& socket_path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

bool Unfinished(ipp_jstate_t state) {
  return state == IPP_JSTATE_PENDING || state == IPP_JSTATE_HELD ||
         state == IPP_JSTATE_PROCESSING || state == IPP_JSTATE_STOPPED;
}

}  // namespace

bool PrivateSpooler::Available() { return ::access(kCupsd, X_OK) == 0; }

fs::path PrivateSpooler::DefaultParent() { return fs::path(KORVEX_BINARY_DIR) / "spoolers"; }

PrivateSpooler::PrivateSpooler(Access access, fs::path parent) {
  fs::create_directories(parent);
  std::string pattern = (parent / "cupsd-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a folder under " << parent;
    return;
  }
  folder_ = pattern;
  // Filters run as the spooler's own user (lp), which must reach the
  // programs and files under the folder.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  if (socket_path().size() > kSocketPathLimit) {
    ADD_FAILURE() << "the spooler's socket path is too long: " << socket_path();
    return;
  }
  if (!WriteConfiguration(access) || !Launch()) return;
  if (!WaitUntilAnswering()) {
    ADD_FAILURE() << "the private cupsd did not answer\n" << LogTail();
    Stop();
  }
}

PrivateSpooler::~PrivateSpooler() {
  Stop();
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

bool PrivateSpooler::WriteConfiguration(Access access) {
  for (const char* sub :
       {"etc", "bin/backend", "spool", "cache", "state", "tmp", "log", "queues"}) {
    fs::create_directories(folder_ / sub);
  }
  // The folder of the spooler's programs: the system's filters and helper
  // programs, and a back-end folder of our own, so it runs no printer of
  // the machine.
  for (const char* sub : {"filter", "cgi-bin", "daemon", "monitor", "notifier", "driver"}) {
    fs::create_directory_symlink(fs::path(kSystemServerBin) / sub, folder_ / "bin" / sub);
  }
  // A back end of mode 0700 runs as root; cupsd refuses one that others
  // could write to.
  const fs::path backend = folder_ / "bin/backend/korvexfault";
  fs::copy_file(fs::path(KORVEX_SOURCE_DIR) / "tests/spooler/korvexfault", backend);
  fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);
  // The raw queue's types and conversions.
  for (const char* name : {"raw.types", "raw.convs"}) {
    std::error_code ignored;
    fs::copy_file(fs::path("/etc/cups") / name, folder_ / "etc" / name, ignored);
  }
  WriteText(folder_ / "etc/cupsd.conf", CupsdConf(folder_, access));
  WriteText(folder_ / "etc/cups-files.conf", CupsFilesConf(folder_));
  return true;
}

bool PrivateSpooler::Launch() {
  const int log =
      ::open((folder_ / "log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // A clean environment: nothing of the test's CUPS settings leaks in.
  pid_ = Spawn({kCupsd, "-f", "-c", (folder_ / "etc/cupsd.conf").string(), "-s",
                (folder_ / "etc/cups-files.conf").string()},
               {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C"}, log);
  if (log >= 0) ::close(log);
  if (pid_ <= 0) {
    ADD_FAILURE() << "cannot start " << kCupsd;
    pid_ = -1;
    return false;
  }
  return true;
}

bool PrivateSpooler::WaitUntilAnswering() {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (CanConnect(socket_path())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void PrivateSpooler::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

void PrivateSpooler::RestartWithoutJobs() {
  Stop();
  // The jobs' control and data files, and the cache that holds the next
  // job's number.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder_ / "spool", ignored)) {
    if (entry.is_regular_file()) fs::remove(entry.path(), ignored);
  }
  fs::remove(folder_ / "cache/job.cache", ignored);
  StartAgain();
}

// The processes `pid` started, and theirs, as /proc tells.
std::vector<pid_t> Descendants(pid_t pid) {
  std::vector<pid_t> found;
  std::vector<pid_t> parents = {pid};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string stat = ReadText(entry.path() / "stat");
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(stat.substr(close + 1));
      std::string state;
      pid_t ppid = 0;
      rest >> state >> ppid;
      if (ppid == parent) {
        found.push_back(std::stoi(name));
        parents.push_back(std::stoi(name));
      }
    }
  }
  return found;
}

void PrivateSpooler::Kill() {
  if (pid_ <= 0) return;
  // The whole service goes, as when its service manager kills it: cupsd
  // and the back ends and filters it runs.
  const std::vector<pid_t> children = Descendants(pid_);
  ::kill(pid_, SIGKILL);
  for (const pid_t child : children) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

void PrivateSpooler::StartAgain() {
  if (pid_ > 0 || !Launch()) return;
  if (!WaitUntilAnswering()) {
    ADD_FAILURE() << "the private cupsd did not answer after its restart\n" << LogTail();
    Stop();
  }
}

fs::path PrivateSpooler::QueueFolder(std::string_view queue) const {
  return folder_ / "queues" / queue;
}

void PrivateSpooler::AddQueue(std::string_view name, QueueKind kind,
                              const std::vector<std::string>& options) {
  const fs::path queue = QueueFolder(name);
  fs::create_directories(queue / "jobs");
  std::vector<std::string> command = {"lpadmin", "-p", std::string(name), "-v",
                                      "korvexfault:" + queue.string()};
  // A PPD of the test's own ("-P file") takes the place of the driver.
  if (std::find(options.begin(), options.end(), "-P") == options.end()) {
    if (kind == QueueKind::kRaw) {
      command.insert(command.end(), {"-m", "raw"});
    } else {
      command.insert(command.end(), {"-P", kPdfPpd});
    }
  }
  command.insert(command.end(), options.begin(), options.end());
  command.push_back("-E");
  MustRun(command);
}

void PrivateSpooler::AddClass(std::string_view name, const std::vector<std::string>& members) {
  for (const std::string& member : members) {
    MustRun({"lpadmin", "-p", member, "-c", std::string(name)});
  }
  MustRun({"cupsenable", std::string(name)});
  MustRun({"cupsaccept", std::string(name)});
}

void PrivateSpooler::SetPrinter(std::string_view queue, std::string_view mode) {
  // Replaced in one step, so the back end never reads half a line.
  const fs::path control = QueueFolder(queue) / "control";
  const fs::path fresh = QueueFolder(queue) / "control.new";
  WriteText(fresh, mode);
  fs::rename(fresh, control);
}

std::vector<int> PrivateSpooler::PrintedJobs(std::string_view queue) const {
  std::vector<int> ids;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(QueueFolder(queue) / "jobs", error)) {
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] != '.') ids.push_back(std::stoi(name));
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string PrivateSpooler::PrintedJob(std::string_view queue, int job_id) const {
  return ReadText(QueueFolder(queue) / "jobs" / std::to_string(job_id));
}

bool PrivateSpooler::WaitForPrintedJobs(std::string_view queue, std::size_t count,
                                        double seconds) const {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (PrintedJobs(queue).size() < count) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

PrivateSpooler::JobArguments PrivateSpooler::ArgumentsOf(std::string_view queue, int job_id) const {
  std::istringstream text(ReadText(QueueFolder(queue) / "arguments" / std::to_string(job_id)));
  JobArguments arguments;
  std::getline(text, arguments.copies);
  std::getline(text, arguments.options);
  return arguments;
}

std::vector<std::string> PrivateSpooler::BackEndExits(std::string_view queue) const {
  std::vector<std::string> lines;
  std::istringstream text(ReadText(QueueFolder(queue) / "exits"));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

int PrivateSpooler::Run(const std::vector<std::string>& command, std::string* output) const {
  const fs::path capture = folder_ / "tmp" / "command.out";
  const int fd = ::open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = Spawn(command, ClientEnvironment(socket_path()), fd);
  if (fd >= 0) ::close(fd);
  const int status = pid > 0 ? WaitForExit(pid) : 127;
  if (output != nullptr) *output = ReadText(capture);
  return status;
}

void PrivateSpooler::MustRun(const std::vector<std::string>& command) const {
  std::string output;
  const int status = Run(command, &output);
  std::string line;
  for (const std::string& word : command) line += word + " ";
  EXPECT_EQ(status, 0) << line << "\n" << output << LogTail();
}

namespace {

// The queue's jobs as the spooler lists them, over a connection of our
// own to the private socket (so the test's CUPS_SERVER does not matter).
std::vector<std::pair<int, ipp_jstate_t>> ListJobs(const std::string& socket,
                                                   std::string_view queue) {
  std::vector<std::pair<int, ipp_jstate_t>> jobs;
  http_t* http =
      httpConnect2(socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return jobs;
  cups_job_t* list = nullptr;
  const int count = cupsGetJobs2(http, &list, std::string(queue).c_str(), 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i) jobs.emplace_back(list[i].id, list[i].state);
  cupsFreeJobs(count, list);
  httpClose(http);
  return jobs;
}

}  // namespace

std::vector<int> PrivateSpooler::UnfinishedJobs(std::string_view queue) const {
  std::vector<int> ids;
  for (const auto& [id, state] : ListJobs(socket_path(), queue)) {
    if (Unfinished(state)) ids.push_back(id);
  }
  return ids;
}

std::string PrivateSpooler::FinishedState(std::string_view queue, int job_id) const {
  for (const auto& [id, state] : ListJobs(socket_path(), queue)) {
    if (id != job_id) continue;
    switch (state) {
      case IPP_JSTATE_COMPLETED:
        return "completed";
      case IPP_JSTATE_CANCELED:
        return "canceled";
      case IPP_JSTATE_ABORTED:
        return "aborted";
      default:
        return "";
    }
  }
  return "unknown";
}

std::string PrivateSpooler::LogTail(std::size_t lines) const {
  std::deque<std::string> tail;
  std::istringstream text(ReadText(folder_ / "log/error_log") +
                          ReadText(folder_ / "log/cupsd.out"));
  for (std::string line; std::getline(text, line);) {
    tail.push_back(line);
    if (tail.size() > lines) tail.pop_front();
  }
  std::string joined;
  for (const std::string& line : tail) joined += line + "\n";
  return joined;
}

}  // namespace korvex::testing
