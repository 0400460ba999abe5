// korvex inside a real tmux: the screen is drawn without clearing the
// window, so tmux (which keeps a copy of every cleared screen in its history)
// does not fill the user's scrollback with copies of the program's screens.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "korvex_session.h"

namespace korvex::e2e {
namespace {

// What a command printed on its standard output, and how it ended.
struct CommandResult {
  bool ran = false;  // it exited with status 0
  std::string output;
};

CommandResult RunCommand(const std::vector<std::string>& argv) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  CommandResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 && errno != EINTR) break;
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// A tmux server of the test's own (its own socket, no configuration file),
// ended with the test.
class Tmux {
 public:
  explicit Tmux(const std::filesystem::path& socket) : socket_(socket.string()) {}
  ~Tmux() { Run({"kill-server"}); }

  CommandResult Run(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    return RunCommand(arguments);
  }
  std::string Pane() const { return Run({"capture-pane", "-p", "-t", "korvex"}).output; }
  int HistoryLines() const {
    const std::string size =
        Run({"display-message", "-p", "-t", "korvex", "#{history_size}"}).output;
    return size.empty() ? -1 : std::stoi(size);
  }
  // Waits until the pane shows `text`.
  bool WaitForText(const std::string& text) const {
    return WaitUntil([&] { return Pane().find(text) != std::string::npos; });
  }
  // Waits until the program in the pane has ended.
  bool WaitUntilEnded() const {
    return WaitUntil([&] {
      return Run({"display-message", "-p", "-t", "korvex", "#{pane_dead}"}).output == "1\n";
    });
  }

 private:
  template <typename Condition>
  static bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string socket_;
};

bool HaveTmux() { return RunCommand({"tmux", "-V"}).ran; }

TEST(MultiplexerTest, TmuxHistoryGrowsByLessThanAScreenOverARun) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  KorvexSession session(KorvexOptions().Set("TERM", "tmux-256color"));
  Tmux tmux(session.folder() / "tmux.sock");
  std::vector<std::string> start = {
      "new-session", "-d", "-s", "korvex", "-x",
      "80",          "-y", "25", "-c",     session.folder().path().string(),
      "env",         "-i"};
  for (const std::string& entry : session.Environment()) start.push_back(entry);
  start.push_back(KORVEX_BINARY);
  // The pane stays when the program has ended, so its history can be read.
  ASSERT_TRUE(tmux.Run({"new-session", "-d", "-s", "idle"}).ran);
  ASSERT_TRUE(tmux.Run({"set-option", "-g", "remain-on-exit", "on"}).ran);
  ASSERT_TRUE(tmux.Run(start).ran);
  ASSERT_TRUE(tmux.WaitForText("Printing Utility")) << tmux.Pane();
  const int before = tmux.HistoryLines();

  tmux.Run({"send-keys", "-t", "korvex", "h"});
  ASSERT_TRUE(tmux.WaitForText("HELP: KORVEX")) << tmux.Pane();
  tmux.Run({"resize-window", "-t", "korvex", "-x", "100", "-y", "30"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Run({"resize-window", "-t", "korvex", "-x", "70", "-y", "20"});
  ASSERT_TRUE(tmux.WaitForText("KORVEX needs a window")) << tmux.Pane();
  tmux.Run({"resize-window", "-t", "korvex", "-x", "80", "-y", "25"});
  ASSERT_TRUE(tmux.WaitForText("HELP: KORVEX")) << tmux.Pane();
  tmux.Run({"send-keys", "-t", "korvex", "Escape"});
  ASSERT_TRUE(tmux.WaitForText("Printing Utility")) << tmux.Pane();
  tmux.Run({"send-keys", "-t", "korvex", "x"});
  ASSERT_TRUE(tmux.WaitUntilEnded()) << tmux.Pane();

  const int after = tmux.HistoryLines();
  ASSERT_GE(before, 0);
  EXPECT_LT(after - before, 25) << "history grew from " << before << " to " << after << " lines";
}

}  // namespace
}  // namespace korvex::e2e
