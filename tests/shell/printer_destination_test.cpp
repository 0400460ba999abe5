// Tests of the printer destinations on real devices, FIFOs, files and commands.
#include "shell/printer_destination.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/printer/write_behind.h"
#include "support/fake_clock.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opens the reading end of a FIFO without waiting for a writer.
int OpenReader(const fs::path& fifo) {
  return ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Everything the FIFO holds at the moment.
std::string Drain(int reader) {
  std::string got;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

// A real destination in a fresh temporary folder, with a handler that
// records each error number and then ends the program (or does what the
// test asks). Destinations run on the host's clock, or on a fake one for
// waits that can only end in a timeout.
struct DestinationTest : ::testing::Test {
  fs::path folder;
  SteadyClock steady_clock;
  FakeClock fake_clock;
  ErrorTrap trap;
  std::vector<int> errors;
  std::unique_ptr<PrinterDevice> device;
  std::unique_ptr<Printer> printer;

  void SetUp() override {
    // As the program does at start: a reader that went away is a failed
    // write (EPIPE), not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::string pattern = (fs::temp_directory_path() / "korvex-printer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    ArmHandler(nullptr);
  }
  void TearDown() override {
    printer.reset();
    device.reset();
    fs::remove_all(folder);
  }

  void Use(const std::string& setting, milliseconds timeout = milliseconds(5000)) {
    UseOn(steady_clock, setting, timeout);
  }
  // The printer's own timeout, spent on the fake clock.
  void UseWithFakeTime(const std::string& setting) { UseOn(fake_clock, setting, kPrinterTimeout); }
  void UseOn(Clock& clock, const std::string& setting, milliseconds timeout) {
    printer.reset();
    DestinationSetup setup;
    setup.timeout = timeout;
    device = MakePrinterDestination(setting, setup, clock);
    printer = std::make_unique<Printer>(*device, trap);
  }

  // After recording the error, `then` runs; without it the program ends.
  void ArmHandler(std::function<void()> then) {
    trap.ArmErrorHandler("test", [this, then] {
      errors.push_back(trap.CurrentErrorNumber());
      if (then) {
        then();
      } else {
        trap.EndProgram(kEndedByError);
      }
    });
  }

  // Runs `step`; returns the error number it raised, or 0.
  int Raised(const std::function<void()>& step) {
    errors.clear();
    try {
      step();
    } catch (const ProgramEnd&) {
    }
    return errors.empty() ? 0 : errors.back();
  }
  int Send(const std::string& text) {
    return Raised([&] { printer->PrinterSend({text}, true); });
  }
  int Release() {
    return Raised([&] { printer->Release(); });
  }
  int Flush() {
    return Raised([&] { printer->Flush(); });
  }
};

TEST_F(DestinationTest, FullDeviceIsOutOfPaper) {
  Use("/dev/full");
  // The step that opens a destination goes out at once, behind a write
  // that never waits too.
  EXPECT_EQ(Send("page"), kOutOfPaper);
  // The failed step closed the device; the next one opens it again.
  EXPECT_EQ(Send("page"), kOutOfPaper);
}

TEST_F(DestinationTest, PrinterThatIsNotThereIsUnavailable) {
  const bool no_lp0 = !fs::exists("/dev/lp0");
  const std::string missing = "/dev/korvex-no-such-printer";
  fs::create_symlink(missing, folder / "link");
  fs::create_symlink("../.." + missing, folder / "relative-link");
  const struct {
    const char* what;
    std::string setting;
    bool applies;
  } cases[] = {
      {"missing device node", missing, true},
      {"missing device node, doubled slash", "/" + missing, true},
      {"missing device node, dot folder", "/." + missing, true},
      {"missing device node, through ..", "/dev/.." + missing, true},
      {"link to a missing device node", (folder / "link").string(), true},
      {"relative link to a missing device node", (folder / "relative-link").string(),
       folder.parent_path().parent_path() == "/"},
      {"default printer on a machine without one", "", no_lp0},
      {"file in a missing folder", (folder / "missing" / "out.prn").string(), true},
      {"a folder", folder.string(), true},
  };
  // Without /dev/lp0 the default printer is the spooler's default
  // destination; here there is no spooler to ask.
  ::setenv("CUPS_SERVER", (folder / "no-spooler.sock").c_str(), 1);
  cupsSetServer(nullptr);
  for (const auto& c : cases) {
    if (!c.applies) continue;
    Use(c.setting);
    EXPECT_EQ(Send("text"), kDeviceUnavailable) << c.what;
    // Nothing is ever created under /dev.
    EXPECT_FALSE(fs::exists(missing)) << c.what;
    fs::remove(missing);
  }
}

TEST_F(DestinationTest, RegularFileKeepsItsContentAndGainsTheStepsHeldBackWhenFlushed) {
  const fs::path out = folder / "printer.out";
  std::ofstream(out, std::ios::binary) << "earlier job\r\n";
  Use(out.string());
  EXPECT_EQ(Send("first"), 0);  // opens the file: out at once
  EXPECT_EQ(ReadFile(out), "earlier job\r\nfirst\r\n");
  EXPECT_EQ(Send("second"), 0);
  EXPECT_EQ(ReadFile(out), "earlier job\r\nfirst\r\n");
  EXPECT_EQ(Flush(), 0);
  EXPECT_EQ(ReadFile(out), "earlier job\r\nfirst\r\nsecond\r\n");
  EXPECT_EQ(Send("third"), 0);
  EXPECT_EQ(Release(), 0);
  EXPECT_EQ(ReadFile(out), "earlier job\r\nfirst\r\nsecond\r\nthird\r\n");
  EXPECT_EQ(Send("next job"), 0);
  EXPECT_EQ(Send("more"), 0);
  printer->Close();
  EXPECT_EQ(ReadFile(out), "earlier job\r\nfirst\r\nsecond\r\nthird\r\nnext job\r\nmore\r\n");
}

// Steps are written together once 64 KB are held, or once the oldest has
// waited 50 ms; the file never holds part of what was sent out of order.
TEST_F(DestinationTest, RegularFileIsWrittenIn64KilobyteWritesOrOnceTheOldestWaited50Milliseconds) {
  const fs::path out = folder / "printer.out";
  UseOn(fake_clock, out.string(), kPrinterTimeout);
  ASSERT_EQ(Send("start"), 0);  // opens the file: out at once
  const std::uintmax_t start = fs::file_size(out);
  const std::string line(78, 'x');  // 80 bytes with the line end
  const std::size_t steps_to_fill = (WriteBehind::kWriteSize + 79) / 80;
  for (std::size_t i = 1; i < steps_to_fill; ++i) ASSERT_EQ(Send(line), 0);
  EXPECT_EQ(fs::file_size(out), start);
  ASSERT_EQ(Send(line), 0);
  EXPECT_EQ(fs::file_size(out), start + steps_to_fill * 80);

  // The clock is read for the first step held and every kStepsPerLook
  // steps: the step that finds the oldest held for 50 ms writes them all.
  const std::uintmax_t filled = start + steps_to_fill * 80;
  ASSERT_EQ(Send("a"), 0);
  for (int step = 2; step < WriteBehind::kStepsPerLook; ++step) {
    fake_clock.now += WriteBehind::kLongestHold;
    ASSERT_EQ(Send("b"), 0);
  }
  EXPECT_EQ(fs::file_size(out), filled);
  ASSERT_EQ(Send("c"), 0);
  EXPECT_EQ(fs::file_size(out), filled + 3 * WriteBehind::kStepsPerLook);
  fake_clock.now += WriteBehind::kLongestHold - std::chrono::nanoseconds(1);
  for (int step = 1; step <= WriteBehind::kStepsPerLook; ++step) ASSERT_EQ(Send("d"), 0);
  EXPECT_EQ(fs::file_size(out), filled + 3 * WriteBehind::kStepsPerLook);
}

// A file that cannot grow (a full disk; here the file size limit) fails at
// the step whose write met it; after the retry the file holds exactly what
// an undisturbed run writes.
TEST_F(DestinationTest, RetryAfterAFailedWriteBehindWritesOnFromTheFirstByteNotWritten) {
  const fs::path out = folder / "printer.out";
  Use(out.string());
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  small.rlim_cur = 50000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  int failed_at = 0;
  int step = 0;
  ArmHandler([&] {
    failed_at = step;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    trap.RetryFailedStep();
  });
  std::string expected;
  for (step = 1; step <= 1500; ++step) {
    const std::string text = "line " + std::to_string(step) + std::string(step % 70, '.');
    const int error = Send(text);
    ASSERT_EQ(error, step == failed_at ? kOutOfPaper : 0) << step;
    expected += text + "\r\n";
  }
  ASSERT_EQ(Release(), 0);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_GT(failed_at, 0);
  EXPECT_EQ(ReadFile(out), expected);
}

// Before any error handler runs, what is held back is written, so the
// printer has everything the job sent when the error screen shows.
TEST_F(DestinationTest, HeldStepsAreWrittenBeforeAnErrorHandlerRuns) {
  const fs::path out = folder / "printer.out";
  Use(out.string());
  ASSERT_EQ(Send("opening"), 0);
  ASSERT_EQ(Send("held"), 0);
  ASSERT_EQ(ReadFile(out), "opening\r\n");
  std::string seen_by_handler;
  ArmHandler([&] { seen_by_handler = ReadFile(out); });
  EXPECT_EQ(Raised([&] { trap.RunStep([] { RaiseError(kFileNotFound); }); }), kFileNotFound);
  EXPECT_EQ(seen_by_handler, "opening\r\nheld\r\n");
}

TEST_F(DestinationTest, MissingFileIsCreatedWithTheUmaskApplied) {
  const fs::path out = folder / "new.out";
  const mode_t previous = ::umask(027);
  Use(out.string());
  const int error = Send("x");
  ::umask(previous);
  EXPECT_EQ(error, 0);
  struct stat info {};
  ASSERT_EQ(::stat(out.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Release(), 0);
  EXPECT_EQ(ReadFile(out), "x\r\n");
}

TEST_F(DestinationTest, FifoWithoutReaderFaultsAndTheRetriedStepReachesTheNextReader) {
  const fs::path fifo = folder / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Use(fifo.string());
  int reader = -1;
  ArmHandler([&] {
    reader = OpenReader(fifo);
    trap.RetryFailedStep();
  });

  // Nobody reads yet: a fault; the handler starts a reader and retries.
  EXPECT_EQ(Send("first line"), kDeviceFault);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Drain(reader), "first line\r\n");

  // The reader goes away in the middle of the job; a new one gets the
  // failed step whole, from its first character.
  ::close(reader);
  reader = -1;
  EXPECT_EQ(Send("second line"), kDeviceFault);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Drain(reader), "second line\r\n");
  EXPECT_EQ(Send("third line"), 0);
  EXPECT_EQ(Drain(reader), "third line\r\n");
  ::close(reader);
}

// Sends 72-byte steps until one fails; returns its error number.
int SendUntilFailure(DestinationTest& test, int most_steps) {
  for (int i = 0; i < most_steps; ++i) {
    const int error = test.Send(std::string(70, 'x'));
    if (error != 0) return error;
  }
  return 0;
}

TEST_F(DestinationTest, FifoReaderThatStopsReadingTimesOut) {
  const fs::path fifo = folder / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = OpenReader(fifo);
  ASSERT_GE(reader, 0);
  ::fcntl(reader, F_SETPIPE_SZ, 4096);  // fills sooner; the test holds either way
  UseWithFakeTime(fifo.string());
  const Clock::Time start = fake_clock.Now();
  EXPECT_EQ(SendUntilFailure(*this, 10000), kDeviceTimeout);
  EXPECT_EQ(fake_clock.Now() - start, Clock::Time(kPrinterTimeout));
  ::close(reader);
}

TEST_F(DestinationTest, DeviceThatStopsTakingDataTimesOut) {
  // A pseudo-terminal whose other side never reads is a character device
  // that stops accepting bytes, as a busy printer does.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // The kernel moves bytes on from the device's buffer a moment after they
  // are written; on the fake clock such a late move would count as
  // progress long after the write. So the device is filled first, until
  // even after a pause it takes nothing more.
  const std::string device_path = ::ptsname(master);
  const int filler = ::open(device_path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(filler, 0);
  const std::string block(512, 'x');
  for (bool took_more = true; took_more;) {
    took_more = false;
    while (::write(filler, block.data(), block.size()) > 0) took_more = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::close(filler);
  UseWithFakeTime(device_path);
  const Clock::Time start = fake_clock.Now();
  EXPECT_EQ(SendUntilFailure(*this, 100000), kDeviceTimeout);
  EXPECT_EQ(fake_clock.Now() - start, Clock::Time(kPrinterTimeout));
  ::close(master);
}

TEST_F(DestinationTest, SpoolerCommandReceivesEachJobWhenItIsReleased) {
  const fs::path out = folder / "spooled";
  Use("|cat >> '" + out.string() + "'; echo END >> '" + out.string() + "'");
  EXPECT_EQ(Send("one"), 0);
  EXPECT_EQ(Send("two"), 0);
  EXPECT_EQ(Release(), 0);
  EXPECT_EQ(ReadFile(out), "one\r\ntwo\r\nEND\n");
  EXPECT_EQ(Send("three"), 0);
  EXPECT_EQ(Release(), 0);
  EXPECT_EQ(ReadFile(out), "one\r\ntwo\r\nEND\nthree\r\nEND\n");
}

TEST_F(DestinationTest, SpoolerCommandsOutputGoesNowhere) {
  // The command's output and error messages must not reach the terminal,
  // which is the program's own standard output and error: here a file.
  const fs::path out = folder / "spooled";
  const fs::path terminal = folder / "terminal";
  const int terminal_fd = ::open(terminal.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(terminal_fd, 0);
  std::fflush(nullptr);
  const int saved_out = ::dup(STDOUT_FILENO), saved_err = ::dup(STDERR_FILENO);
  ::dup2(terminal_fd, STDOUT_FILENO);
  ::dup2(terminal_fd, STDERR_FILENO);
  Use("|cat > '" + out.string() + "'; echo printed; echo complaint >&2");
  const int sent = Send("job");
  const int released = Release();
  ::dup2(saved_out, STDOUT_FILENO);
  ::dup2(saved_err, STDERR_FILENO);
  ::close(saved_out);
  ::close(saved_err);
  ::close(terminal_fd);
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(ReadFile(out), "job\r\n");
  EXPECT_EQ(ReadFile(terminal), "");
}

// The state letter of process `pid` in /proc, '?' when there is none.
char ProcessState(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}
bool Ended(pid_t pid) {
  const char state = ProcessState(pid);
  return state == '?' || state == 'Z';
}

TEST_F(DestinationTest, SpoolerCommandThatNeverFinishesTimesOutAndIsEndedWithTheJob) {
  const fs::path pids = folder / "pids";
  UseWithFakeTime("|sleep 1000 & echo $$ $! > '" + pids.string() + "'; wait");
  EXPECT_EQ(Send("fits in the pipe"), 0);
  pid_t shell = -1, sleeper = -1;
  for (int tries = 0; tries < 300 && sleeper <= 0; ++tries) {
    ::usleep(10'000);
    std::istringstream(ReadFile(pids)) >> shell >> sleeper;
  }
  ASSERT_GT(shell, 0);
  ASSERT_GT(sleeper, 0);
  const Clock::Time start = fake_clock.Now();
  EXPECT_EQ(Release(), kDeviceTimeout);
  EXPECT_EQ(fake_clock.Now() - start, Clock::Time(kPrinterTimeout));
  EXPECT_FALSE(Ended(shell));
  // The job is given up: the command and what it started are ended.
  printer.reset();
  device.reset();
  for (int tries = 0; tries < 300 && !(Ended(shell) && Ended(sleeper)); ++tries) {
    ::usleep(10'000);
  }
  EXPECT_TRUE(Ended(shell));
  EXPECT_TRUE(Ended(sleeper));
  for (const pid_t pid : {shell, sleeper}) {
    if (!Ended(pid)) ::kill(pid, SIGKILL);
  }
}

TEST_F(DestinationTest, SpoolerCommandFailures) {
  const struct {
    const char* what;
    std::string command;
    int number;
    bool at_release;  // every step goes out and releasing the job fails
  } cases[] = {
      {"reads the job, then fails", "cat > /dev/null; exit 3", kDeviceIoError, true},
      {"fails at once", "exit 3", kDeviceIoError, false},
      {"killed", "cat > /dev/null; kill -9 $$", kDeviceIoError, true},
      {"command not found", "korvex-no-such-command", kDeviceUnavailable, false},
      {"empty command", "  ", kDeviceUnavailable, false},
      {"stops reading and succeeds", "head -c 3 > /dev/null", kDeviceFault, false},
  };
  for (const auto& c : cases) {
    Use("|" + c.command);
    int number = 0;
    // 100 steps of 1000 characters: more than a pipe holds.
    for (int i = 0; i < 100 && number == 0; ++i) number = Send(std::string(1000, 'p'));
    const bool steps_went_out = number == 0;
    if (steps_went_out) number = Release();
    EXPECT_EQ(number, c.number) << c.what;
    if (c.at_release) {
      EXPECT_TRUE(steps_went_out) << c.what;
    }
  }
}

TEST_F(DestinationTest, SpoolerCommandThatEndsWithPartOfTheJobUnreadDidNotPrintIt) {
  // Each command reads what it reads, then waits for the test to have sent
  // the whole job (which fits in the pipe) before it ends.
  const std::string job_sent = (folder / "sent").string();
  const std::string after_the_job = "; until [ -e '" + job_sent + "' ]; do sleep 0.01; done; exit ";
  const struct {
    const char* what;
    std::string command;
    int number;
  } cases[] = {
      {"reads nothing and succeeds", "true" + after_the_job + "0", kDeviceFault},
      {"reads part and succeeds", "head -c 3 > /dev/null" + after_the_job + "0", kDeviceFault},
      {"reads nothing and fails", "true" + after_the_job + "3", kDeviceIoError},
      {"reads it all and succeeds", "cat > /dev/null" + after_the_job + "0", 0},
  };
  for (const auto& c : cases) {
    fs::remove(job_sent);
    Use("|" + c.command);
    EXPECT_EQ(Send(std::string(1000, 'p')), 0) << c.what;
    std::ofstream{job_sent};
    EXPECT_EQ(Release(), c.number) << c.what;
  }
}

}  // namespace
}  // namespace korvex
