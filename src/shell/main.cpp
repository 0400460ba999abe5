// KORVEX: prints the DARVOS WISPREN manual and order form.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/program.h"
#include "errors/error_names.h"
#include "platform/console.h"
#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/os/posix_file_system.h"
#include "platform/os/signals.h"
#include "platform/os/wait.h"
#include "platform/printer.h"
#include "platform/sound/system_speaker.h"
#include "platform/terminal/palette_probe.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_setup.h"
#include "platform/text.h"
#include "printjob/manual_file.h"
#include "product/product.h"
#include "shell/configuration.h"
#include "shell/info_options.h"
#include "shell/job_log.h"
#include "shell/main_menu.h"
#include "shell/printer_destination.h"
#include "shell/printer_list.h"

namespace {

using namespace korvex;

// The longest wait for the terminal's answers to the palette query; the
// wait ends as soon as the terminal has answered.
constexpr std::chrono::milliseconds kPaletteWait{100};

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
  return tail;
}

// Why the program cannot run on this standard input and output, or "".
// The terminal must take the ANSI control sequences the screen is drawn
// with; a terminal that TERM does not name, or names as one that takes
// other sequences, is refused before anything is sent to it.
std::string TerminalProblem(const TerminalCaps& caps, const std::string& term) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    return "standard input and output must be a terminal";
  }
  constexpr std::string_view kNeeded =
      "KORVEX needs an ANSI terminal (xterm, VTE, tmux, GNU screen, the Linux console and the "
      "like)";
  if (term.empty()) return "TERM is not set; " + std::string(kNeeded);
  const std::string named = "TERM=" + Quoted(term);
  if (!caps.described) {
    return named + " names no terminal described in terminfo; " + std::string(kNeeded);
  }
  if (!caps.ansi_cursor) {
    return named + " names a terminal that does not take ANSI cursor positioning; " +
           std::string(kNeeded);
  }
  return {};
}

// The row where the console's next line starts: the cursor's row, or the
// one below when the cursor is not at the start of its row.
int NextLineRow(const Console& console) {
  return console.column() == 1 ? console.row() : console.row() + 1;
}

// The print job in progress, as the summary at the end names it.
std::string JobName(const Program& program) {
  return program.print_job == PrintJob::kOrderForm ? "order form" : "manual";
}

// One line per finished print job, below the last screen; then on standard
// error what the error screens could not say.
void WriteJobSummary(const JobLog& log) {
  for (const std::string& line : log.SummaryLines()) std::cout << line << "\n";
  std::cout.flush();
  for (const std::string& line : log.NoteLines()) std::cerr << line << "\n";
}

// The run's last line when an error ended it: the error number and what
// the failure said of itself (where, and the printer's or the system's
// words): "run ended on error 25: \"cups:office\": printer says \"Paper jam\"".
std::string FailureLine(const ErrorTrap& trap) {
  const std::string& detail = trap.LastFailureDetail();
  return "run ended on error " + std::to_string(trap.CurrentErrorNumber()) +
         (detail.empty() ? "" : ": " + detail);
}

// Runs the program on the terminal with `device` as its printer and the
// terminal's part of `config`; returns its exit status.
int RunOnTerminal(int argc, char** argv, const TerminalCaps& caps, const Configuration& config,
                  SteadyClock& clock, std::unique_ptr<PrinterDevice> device, JobLog& job_log,
                  LoginPanelAsker& login) {
  Terminal tty(STDIN_FILENO, STDOUT_FILENO);
  // A terminal of 8 or 16 colours by its description is asked for its
  // palette; keys typed while it answers are kept for the keyboard.
  ColourDepth depth = DepthFor(caps, config.colours);
  PaletteAnswers answers;
  if (PaletteWorthAsking(depth, config.colours)) {
    tty.EnterProgramMode();
    answers = AskPalette(STDIN_FILENO, STDOUT_FILENO, kPaletteWait);
  }
  const PaletteChoice palette = ChooseFromPalette(depth, answers);
  depth = palette.depth;
  WriterOptions writer_options = WriterOptionsFor(caps, depth);
  writer_options.readable_hot_letters = palette.readable_hot_letters;
  TerminalDisplay display(tty, ScreenWriter(std::move(writer_options)), caps.enable_line_drawing);
  Console console(&display);
  TerminalKeyboard keyboard(
      STDIN_FILENO, console, KeyDecoder(DecoderOptionsFor(caps, config.escape_delay)), clock,
      {[&display] { return display.ShowsNotice(); }, [&display] { display.Bell(); }});
  keyboard.TypedAhead(answers.other_input);
  const auto tones = MakeToneOutput(STDOUT_FILENO, [&display] { display.Bell(); });
  SystemSpeaker speaker(console, *tones, clock);

  ErrorTrap trap;
  Printer printer(*device, trap);
  printer.set_destination_name(
      Quoted(config.printer.empty() ? std::string(kDefaultPrinter) : config.printer));
  PosixFileSystem file_system;
  Files files(file_system, trap);
  // The last screen is shown before the printer is closed: cancelling a
  // spooler's job may take up to the printer's timeout.
  trap.set_end_hook([&files, &printer, &console] {
    console.Flush();
    files.CloseAllFiles();
    printer.Close();
  });
  Program program{console, keyboard, speaker, printer, files, trap};
  program.monochrome_adapter = depth == ColourDepth::kNone;
  program.command_tail = CommandTail(argc, argv);
  job_log.set_job_namer([&program] { return JobName(program); });
  login.Attach(&program);

  const auto release = [&display, &console] { display.Release(NextLineRow(console)); };
  SetSignalHooks({release, [&display] { display.Acquire(); }, [&display] { display.Resized(); }});
  int status = 0;
  std::string failure;
  display.Acquire();
  try {
    RunProgram(program);
  } catch (const ProgramEnd& end) {
    status = end.status;
    // Ended by a signal or a lost terminal: a job the spooler has whole is
    // left to it, as lp leaves it; one it has only in part is cancelled.
    if (status > 128) printer.LeaveJob();
  } catch (const std::exception& error) {
    failure = error.what();
    status = 70;
  } catch (...) {
    failure = "unexpected failure";
    status = 70;
  }
  files.CloseAllFiles();
  printer.Close();
  login.Attach(nullptr);
  console.Flush();
  release();
  SetSignalHooks({});
  WriteJobSummary(job_log);
  if (!failure.empty()) std::cerr << "korvex: " << failure << "\n";
  if (status == kEndedByError && trap.CurrentErrorNumber() != 0) {
    std::cerr << "korvex: " << FailureLine(trap) << "\n";
  }
  return status;
}

// Every setting, read and checked once; a value that cannot be used is
// said on standard error and ends the run with status 1 before anything
// else happens.
std::optional<Configuration> ReadConfiguration() {
  try {
    return CheckSettings(SettingValuesFromEnvironment(),
                         std::string(kProgramName) + " " + std::string(kVersion));
  } catch (const std::exception& error) {
    std::cerr << "korvex: " << error.what() << "\n";
    return std::nullopt;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = AnswerInfoOption(argc, argv, std::cout, std::cerr)) return *status;
  if (AsksForPrinters(argc, argv)) {
    InstallSignalHandlers();
    SteadyClock clock;
    try {
      return ListPrinters(clock, std::cout, std::cerr);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
  std::setlocale(LC_CTYPE, "");
  const std::optional<Configuration> config = ReadConfiguration();
  if (!config) return 1;
  const TerminalCaps caps =
      ::isatty(STDOUT_FILENO) != 0 ? ReadTerminalCaps(STDOUT_FILENO) : TerminalCaps{};
  if (const std::string problem = TerminalProblem(caps, config->term); !problem.empty()) {
    std::cerr << "korvex: " << problem << "\n";
    return 1;
  }
  // The printer is chosen before the screen is taken, so a destination that
  // cannot work is reported plainly.
  SteadyClock clock;
  JobLog job_log;
  // A spooler's or network printer's login is asked on the program's
  // screen, never by libcups on the terminal.
  LoginPanelAsker login;
  std::unique_ptr<PrinterDevice> device;
  DestinationSetup destination = config->destination;
  destination.data_files = {kManualFileName, kErrorTableFileName};
  destination.spool.login = &login;
  try {
    device = WithJobLog(MakePrinterDestination(config->printer, destination, clock),
                        DestinationSummary(config->printer), job_log);
  } catch (const std::exception& error) {
    std::cerr << "korvex: " << error.what() << "\n";
    return 1;
  }
  InstallSignalHandlers();
  return RunOnTerminal(argc, argv, caps, *config, clock, std::move(device), job_log, login);
}
