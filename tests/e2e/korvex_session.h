// KorvexSession: one run of the real korvex binary in a pseudo-terminal.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "terminal_harness.h"

namespace korvex::e2e {

// How to start korvex. The defaults give a colour terminal of 80 x 25.
struct KorvexOptions {
  std::vector<std::string> arguments;
  // A command that korvex is started by, its path and arguments following
  // (a job-control shell, a shell that sets a limit first); empty runs it
  // directly.
  std::vector<std::string> launcher;
  int columns = 80;
  int rows = 25;
  // Changes to the environment: a value sets the variable, nullopt removes
  // it. The environment starts as TERM=xterm-256color, LANG and LC_ALL
  // C.UTF-8, HOME the run folder, KORVEX_PRINTER its file PRINTER.OUT,
  // CUPS_SERVER a socket that is not there (so no print spooler of the
  // machine is reached), and PATH plus the sanitizers' settings from ours.
  std::map<std::string, std::optional<std::string>> environment;
  // Palette entries (entry -> 0xRRGGBB) that the terminal tells when asked
  // (OSC 4), as xterm does; by default it tells none, as libvterm.
  std::map<int, int> palette;
  // Files copied from the built run folder into the test's own folder.
  std::vector<std::string> data_files = {"ERRORS.DAT", "MANUAL.DAT"};

  // Chained settings: KorvexOptions().Arguments({"M"}).Set("NO_COLOR", "1").
  KorvexOptions& Arguments(std::vector<std::string> words) {
    arguments = std::move(words);
    return *this;
  }
  KorvexOptions& LaunchedBy(std::vector<std::string> command) {
    launcher = std::move(command);
    return *this;
  }
  KorvexOptions& Size(int columns_in, int rows_in) {
    columns = columns_in;
    rows = rows_in;
    return *this;
  }
  KorvexOptions& Set(const std::string& name, const std::string& value) {
    environment[name] = value;
    return *this;
  }
  KorvexOptions& Unset(const std::string& name) {
    environment[name] = std::nullopt;
    return *this;
  }
  KorvexOptions& AnsweringPalette(std::map<int, int> entries) {
    palette = std::move(entries);
    return *this;
  }
  KorvexOptions& DataFiles(std::vector<std::string> names) {
    data_files = std::move(names);
    return *this;
  }
};

// One run of the real korvex binary in a terminal, in a fresh folder of its
// own. Construction lays out the folder; Start() runs the program, so a test
// can add, change or remove files first:
//
//   KorvexSession session(KorvexOptions().Arguments({"M"}));
//   session.folder().WriteFile("MANUAL.DAT", "one line\r\n");
//   Terminal& t = session.Start();
//   ASSERT_TRUE(t.WaitForText(11, "Adjust your monitor"));
//   t.PressKey(Key::kEnter);
//   ...
//   EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
//   EXPECT_EQ(session.PrinterOutput(), "...");
class KorvexSession {
 public:
  explicit KorvexSession(KorvexOptions options = {});

  TempFolder& folder() { return folder_; }
  std::filesystem::path printer_path() const { return folder_ / kPrinterFile; }
  // What the program sent to the printer so far.
  std::string PrinterOutput() const { return folder_.ReadFile(kPrinterFile); }

  Terminal& Start();
  Terminal& terminal() { return *terminal_; }
  // The environment the program gets, as NAME=value entries.
  std::vector<std::string> Environment() const;

  static constexpr const char* kPrinterFile = "PRINTER.OUT";

 private:
  KorvexOptions options_;
  TempFolder folder_;
  std::unique_ptr<Terminal> terminal_;
};

}  // namespace korvex::e2e
