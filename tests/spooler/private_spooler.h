// The tests' own print spooler: a cupsd with its own configuration, spool
// and logs under the build folder, listening only on a Unix socket there.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::testing {

// A private cupsd, started by the constructor and stopped by its process
// id when the object goes. It never touches a spooler of the machine:
// clients reach it only through CUPS_SERVER=socket_path().
//
// Its queues print on the fault back end (tests/spooler/korvexfault),
// whose behaviour a test sets per queue with SetPrinter, and which keeps
// every job it prints, so the test can read the printed bytes back.
//
//   PrivateSpooler spooler;
//   spooler.AddQueue("office");
//   spooler.SetPrinter("office", "report media-empty-warning");
//   ... print to cups:office with CUPS_SERVER=spooler.socket_path() ...
//   spooler.SetPrinter("office", "print");
//   EXPECT_EQ(spooler.PrintedJobs("office").size(), 1);
class PrivateSpooler {
 public:
  // What the spooler asks of its clients: nothing, or a login (Basic,
  // checked by the system's PAM) for creating a job and sending its
  // document; the spooler's other operations stay open to everyone.
  enum class Access { kOpen, kLoginToPrint };

  // Starts cupsd in a fresh folder under `parent` (the build folder by
  // default) and waits until it answers. Fails the test (and leaves
  // started() false) when it cannot.
  explicit PrivateSpooler(Access access = Access::kOpen,
                          std::filesystem::path parent = DefaultParent());
  ~PrivateSpooler();
  PrivateSpooler(const PrivateSpooler&) = delete;
  PrivateSpooler& operator=(const PrivateSpooler&) = delete;

  // True when cupsd is installed on this machine; tests skip without it.
  static bool Available();
  static std::filesystem::path DefaultParent();

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::filesystem::path& folder() const { return folder_; }
  // The value of CUPS_SERVER that reaches this spooler.
  std::string socket_path() const { return (folder_ / "cups.sock").string(); }

  // The kinds of queue the tests print to: a raw queue (no driver), or a
  // queue with a driver that takes PDF. Both print on the fault back end.
  enum class QueueKind { kRaw, kPdf };
  // Adds an enabled queue that accepts jobs; `options` are further lpadmin
  // options ("-o", "media-default=iso_a4_210x297mm"; "-P", a PPD file
  // instead of the kind's driver).
  void AddQueue(std::string_view name, QueueKind kind = QueueKind::kRaw,
                const std::vector<std::string>& options = {});
  // Adds an enabled class that accepts jobs, of the queues `members`.
  void AddClass(std::string_view name, const std::vector<std::string>& members);
  // Sets what the queue's printer does from now on (see the back end):
  // "print", "report media-empty-warning", "hang", "exit 4".
  void SetPrinter(std::string_view queue, std::string_view mode);

  // Stops cupsd and starts it again without its jobs, as after a crash
  // that lost them: the next job gets the number the first one had.
  void RestartWithoutJobs();
  // Kills cupsd (SIGKILL), as a crash: its jobs stay in its spool.
  void Kill();
  // Starts cupsd again after Kill, with the jobs its spool holds.
  void StartAgain();

  // The jobs the queue's printer has printed, by job id, in order.
  std::vector<int> PrintedJobs(std::string_view queue) const;
  std::string PrintedJob(std::string_view queue, int job_id) const;
  // Waits until the queue's printer has printed `count` jobs; false when
  // that does not happen within `seconds`.
  bool WaitForPrintedJobs(std::string_view queue, std::size_t count, double seconds = 10) const;
  // The copies and the options the spooler gave the back end for a job,
  // as it got them ("2", "media=iso_a4_210x297mm sides=... job-uuid=...").
  struct JobArguments {
    std::string copies;
    std::string options;
  };
  JobArguments ArgumentsOf(std::string_view queue, int job_id) const;
  // Back-end exits the printer made ("exit STATUS"), one line "ID STATUS"
  // each.
  std::vector<std::string> BackEndExits(std::string_view queue) const;

  // Runs one of the spooler's client commands (lpadmin, lpstat, cancel,
  // cupsdisable, cupsenable, cupsreject, cupsaccept, lp) against this
  // spooler; returns its exit status, and its output in `output`.
  int Run(const std::vector<std::string>& command, std::string* output = nullptr) const;
  // Like Run, but fails the test on a non-zero status.
  void MustRun(const std::vector<std::string>& command) const;
  // The ids of the queue's jobs that are not finished yet (pending, held,
  // processing, stopped).
  std::vector<int> UnfinishedJobs(std::string_view queue) const;
  // The state of a job as lpstat's job list shows it: "completed",
  // "canceled", "aborted", or "" when the job is still unfinished.
  std::string FinishedState(std::string_view queue, int job_id) const;
  // The last lines of cupsd's error log, for a failing test's message.
  std::string LogTail(std::size_t lines = 40) const;

 private:
  bool WriteConfiguration(Access access);
  bool Launch();
  bool WaitUntilAnswering();
  void Stop();
  std::filesystem::path QueueFolder(std::string_view queue) const;

  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

}  // namespace korvex::testing
