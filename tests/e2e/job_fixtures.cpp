// The print jobs' expected screens and printed goldens for end-to-end tests.
#include "job_fixtures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Throws with whatever errno holds at the moment of the call, so it has to be called straight
// after the failing system call, before anything else can change errno.
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// "0"-"9", "a"-"f" for colours 0-15 and "G"-"V" for the same blinking; the
// terminal shows blinking as an attribute, so only the colour is kept.
int GoldenColour(char digit) {
  // Maps one golden colour digit to 0-15, for example 'c' gives 12. The blinking letters fold onto
  // the same range: 'G' gives 0 and 'V' gives 15, and the & 15 keeps that bound. Any other
  // character throws.
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'G' && digit <= 'V') return (digit - 'G') & 15;
  throw std::runtime_error(std::string("not a colour digit in a screen golden: ") + digit);
}

// The text between the first and the last "|" of a golden line.
std::string Framed(const std::string& line) {
  // rfind keeps any inner bars in the text, so "03|a|b|" gives "a|b". A line with a single bar has
  // last == first and throws.
  const std::size_t first = line.find('|');
  const std::size_t last = line.rfind('|');
  if (first == std::string::npos || last <= first) {
    throw std::runtime_error("malformed screen golden line: " + line);
  }
  return line.substr(first + 1, last - first - 1);
}

// Reads /proc/<pid>/stat, where the state letter comes two characters after the last ')'.
// Searching from the end copes with a command name that holds ')' or spaces. Once the process is
// gone the file reads empty and the result is '?'.
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The state follows the command name, which stands in parentheses.
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

}  // namespace

// ---- Printed goldens

std::string SourceFile(std::string_view relative_path) {
  // The path is relative to KORVEX_SOURCE_DIR. Binary mode keeps "\r\n" and form feeds byte for
  // byte, which the printed goldens depend on.
  const std::filesystem::path path = std::filesystem::path(KORVEX_SOURCE_DIR) / relative_path;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Any printer kind other than "L" gets the golden file unchanged.
std::string ManualGolden(std::string_view printer_kind) {
  // A laser printer gets one more form feed after the last page.
  return SourceFile("tests/manual/golden/manual_other.prn") + (printer_kind == "L" ? "\f" : "");
}

std::string OrderFormGolden(std::string_view printer_kind) {
  // Any printer kind other than "L" gets the "other" order form.
  return SourceFile(printer_kind == "L" ? "tests/orderform/golden/order_form_laser.txt"
                                        : "tests/orderform/golden/order_form_other.txt");
}

// Turns raw printer bytes into the line-based text the goldens hold. Only a CR LF pair becomes a
// newline; a lone '\r' is kept. For example "A\r\n\fB" becomes "A\n<FF>\nB".
std::string RenderedPrint(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.substr(i, 2) == "\r\n") {
      text += '\n';
      ++i;
    } else if (bytes[i] == '\f') {
      text += "<FF>\n";
    } else {
      text += bytes[i];
    }
  }
  return text;
}

::testing::AssertionResult SameBytes(const std::string& printed, const std::string& golden) {
  if (printed == golden) return ::testing::AssertionSuccess();
  // differ ends at the length of the common prefix. When one string is a prefix of the other, it
  // equals the shorter length, and that side's 120-byte excerpt is empty.
  std::size_t differ = 0;
  while (differ < printed.size() && differ < golden.size() && printed[differ] == golden[differ]) {
    ++differ;
  }
  return ::testing::AssertionFailure() << "printed " << printed.size() << " bytes, golden "
                                       << golden.size() << "; first difference at byte " << differ
                                       << ":\nprinted: " << Visible(printed.substr(differ, 120))
                                       << "\ngolden:  " << Visible(golden.substr(differ, 120));
}

::testing::AssertionResult EqualsWithAtMostTheBrokenStepRepeated(const std::string& printed,
                                                                 const std::string& golden,
                                                                 std::size_t break_at) {
  // Accepts the exact golden, or the golden with the step that was under way at byte break_at
  // printed twice, as happens when a broken write is retried from that step's start.
  if (printed == golden) return ::testing::AssertionSuccess();
  // The step under way at the break began after the last line end or form
  // feed before it.
  const std::size_t last_end = golden.find_last_of("\n\f", break_at == 0 ? 0 : break_at - 1);
  // When break_at is 0, repeated is the whole golden, which has already failed to match, so only
  // the failure report follows.
  const std::size_t step_start = break_at == 0 || last_end == std::string::npos ? 0 : last_end + 1;
  const std::string repeated =
      golden.substr(0, break_at) + golden.substr(step_start, std::string::npos);
  // A break past the golden's end never counts as a repeat. The substr calls above still stay in
  // range, because substr clips the count and step_start never exceeds the golden's size.
  if (break_at <= golden.size() && printed == repeated) return ::testing::AssertionSuccess();
  return SameBytes(printed, golden) << " (the break was at byte " << break_at << ")";
}

// ---- Screens

GoldenScreen ScreenGolden(std::string_view relative_path, bool dots_untouched) {
  const std::string text = SourceFile(relative_path);
  std::vector<std::string> lines;
  // A trailing newline does not add an empty line, because the loop stops once start reaches the
  // text's size.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  GoldenScreen golden{std::string(relative_path), {}};
  // A golden comes in groups of three lines: glyphs (with the row number in the first two
  // characters), foreground digits, and background digits. One or two lines left over at the end
  // are ignored.
  for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
    // For example "03|...|" sets row 3. Columns are numbered from 1, in the order of the glyphs.
    const int row = std::stoi(lines[i].substr(0, 2));
    const std::vector<std::string> glyphs = Glyphs(Framed(lines[i]));
    const std::string foregrounds = Framed(lines[i + 1]);
    const std::string backgrounds = Framed(lines[i + 2]);
    // Glyphs beyond the foreground line's length are dropped.
    for (std::size_t c = 0; c < glyphs.size() && c < foregrounds.size(); ++c) {
      // The unit tests fill the screen with green dots on cyan first, so
      // that cells a routine leaves alone show.
      if (dots_untouched && glyphs[c] == "." && foregrounds[c] == '2' && backgrounds[c] == '3') {
        continue;
      }
      golden.cells.push_back({row, static_cast<int>(c) + 1, glyphs[c], GoldenColour(foregrounds[c]),
                              GoldenColour(backgrounds[c])});
    }
  }
  return golden;
}

::testing::AssertionResult MatchesGolden(const Terminal& t, const GoldenScreen& golden,
                                         int first_row, int last_row, int shift) {
  std::string differences;
  int count = 0;
  // want is a copy, so the full-block rewrite below leaves the golden itself untouched.
  for (GoldenCell want : golden.cells) {
    if (want.row < first_row || want.row > last_row) continue;
    // A full block shows as a blank on its colour.
    if (want.glyph == kFullBlock) {
      want.glyph = " ";
      want.background = want.foreground;
    }
    // shift moves the whole golden up on the terminal: golden row 5 with shift 1 is checked
    // against terminal row 4.
    const ScreenCell got = t.Cell(want.row - shift, want.column);
    const int got_foreground = ShownForeground(got, Rendering::kColours);
    const int got_background = ShownBackground(got, Rendering::kColours);
    // A blank's foreground cannot be seen.
    const bool same = got.text == want.glyph && got_background == want.background &&
                      (want.glyph == " " || got_foreground == want.foreground);
    // Every differing cell is counted, but only the first 20 are described, which keeps the
    // failure message short.
    if (same || ++count > 20) continue;
    differences += "  row " + std::to_string(want.row) + ", column " + std::to_string(want.column) +
                   ": want \"" + want.glyph + "\" " + std::to_string(want.foreground) + " on " +
                   std::to_string(want.background) + ", got \"" + got.text + "\" " +
                   std::to_string(got_foreground) + " on " + std::to_string(got_background) + "\n";
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ from " << golden.path << ":\n"
                                       << differences << "screen:\n"
                                       << t.Dump();
}

::testing::AssertionResult MatchesGoldenOnBlanks(const Terminal& t, const GoldenScreen& golden,
                                                 int background) {
  // Marks each golden cell in a rows x columns table. Every cell the golden does not name must
  // then be a blank on `background`. This assumes each golden cell lies inside the terminal.
  std::vector<bool> in_golden(static_cast<std::size_t>(t.rows() * t.columns()), false);
  for (const GoldenCell& cell : golden.cells) {
    in_golden[static_cast<std::size_t>((cell.row - 1) * t.columns() + cell.column - 1)] = true;
  }
  for (int row = 1; row <= t.rows(); ++row) {
    for (int column = 1; column <= t.columns(); ++column) {
      if (in_golden[static_cast<std::size_t>((row - 1) * t.columns() + column - 1)]) continue;
      const ScreenCell cell = t.Cell(row, column);
      const int shown_background = ShownBackground(cell, Rendering::kColours);
      // Fails on the first stray cell, before the golden cells themselves are compared.
      if (cell.text != " " || shown_background != background) {
        return ::testing::AssertionFailure()
               << "row " << row << ", column " << column << " holds \"" << cell.text << "\" on "
               << shown_background << ", not a blank on " << background << "; screen:\n"
               << t.Dump();
      }
    }
  }
  return MatchesGolden(t, golden);
}

::testing::AssertionResult MatchesEndScreen(const Terminal& t, const GoldenScreen& golden,
                                            int first_row) {
  // The screens that end a run leave the bottom rows empty, so the prompt
  // has room below them and nothing scrolls away.
  if (t.screen().scrolled_lines() != 0) {
    return ::testing::AssertionFailure()
           << t.screen().scrolled_lines() << " lines scrolled off the top; screen:\n"
           << t.ScreenText();
  }
  // The lines the run writes below its last screen ("korvex: ...", the
  // job summary and the failure, a long one going on on the next row)
  // stand where the golden has blank rows.
  const auto blank_in_golden = [&](int row) {
    return std::none_of(golden.cells.begin(), golden.cells.end(), [&](const GoldenCell& cell) {
      return cell.row == row && cell.glyph != " ";
    });
  };
  // Once a row that is blank in the golden starts with "korvex: ", it and the following
  // golden-blank rows are skipped, so a long message wrapping onto the next row passes. For
  // example, with rows 23-25 all blank in the golden and "korvex: " on row 23, rows 23-25 are all
  // skipped. The first row where the golden has a glyph ends the run and is compared.
  bool run_lines = false;
  // Rows stop at 25, the screen height these end screens are written for.
  for (int row = first_row; row <= 25; ++row) {
    run_lines = blank_in_golden(row) && (run_lines || t.RowText(row).starts_with("korvex: "));
    if (run_lines) continue;
    // Compared one row at a time, so the failure names the first differing row.
    if (auto matched = MatchesGolden(t, golden, row, row); !matched) return matched;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult InTerminalColours(const Terminal& t, int first_row, int last_row) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= t.columns(); ++column) {
      const ScreenCell cell = t.Cell(row, column);
      // A default SentColour on both sides is the only state allowed here; any colour the program
      // sent to a cell fails.
      if (cell.sent_foreground != SentColour{} || cell.sent_background != SentColour{}) {
        return ::testing::AssertionFailure()
               << "row " << row << ", column " << column << " is " << cell.sent_foreground << " on "
               << cell.sent_background << "; screen:\n"
               << t.Dump();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

bool ShowsTextAt(const Terminal& t, int row, int column, std::string_view text) {
  // The width is counted in glyphs, not bytes, so text with multi-byte characters reads the right
  // number of cells.
  return t.TextAt(row, column, static_cast<int>(Glyphs(text).size())) == text;
}

bool ShowsPrinterKindChoice(const Terminal& t) { return ShowsTextAt(t, 1, 4, "Laser  Other"); }
bool ShowsPrintOrExit(const Terminal& t) { return ShowsTextAt(t, 1, 4, "Print  Exit"); }
bool ShowsPrintingPanel(const Terminal& t) {
  return ShowsTextAt(t, 13, 27, "  Printing, please wait...  ");
}
bool ShowsAbortPauseBar(const Terminal& t) { return ShowsTextAt(t, 1, 4, "Abort  Pause"); }
bool ShowsMenuAgain(const Terminal& t) { return ShowsMenuBar(t) && ShowsTitlePanel(t); }
bool ShowsPauseMessage(const Terminal& t) {
  return ShowsTextAt(t, 3, 1, "Wait for printing to stop...press <Esc> to resume printing...");
}
bool ShowsAbortMessage(const Terminal& t) {
  return ShowsTextAt(t, 3, 1, "Print job aborted.  Wait for printing to stop...press <Esc>...");
}
bool ShowsGolden(const Terminal& t, const GoldenScreen& golden) {
  return static_cast<bool>(MatchesGolden(t, golden));
}
bool ShowsUndeterminedError(const Terminal& t, const std::string& number_and_name) {
  return ShowsTextAt(t, 1, 1, "STATUS         : Run aborted") &&
         ShowsTextAt(t, 2, 1, "ERROR CODE     : " + number_and_name) &&
         ShowsTextAt(t, 3, 1, "PROBABLE CAUSE : Undetermined");
}

// ---- Steps

::testing::AssertionResult WaitForMainMenu(Terminal& t) {
  // Waits for the menu bar and the title panel together, using the terminal's own wait limit.
  if (t.WaitUntil([&] { return ShowsMenuAgain(t); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no main menu; screen:\n" << t.ScreenText();
}

::testing::AssertionResult ChoosePrint(Terminal& t, std::string_view job,
                                       std::string_view printer_kind) {
  // Each key is sent only after the previous bar has shown. The function returns right after "P"
  // without waiting, so the caller decides which outcome to wait for.
  t.SendKeys(job);
  if (!t.WaitUntil([&] { return ShowsPrinterKindChoice(t); })) {
    return ::testing::AssertionFailure() << "no printer kind choice after " << job << "; screen:\n"
                                         << t.ScreenText();
  }
  t.SendKeys(printer_kind);
  if (!t.WaitUntil([&] { return ShowsPrintOrExit(t); })) {
    return ::testing::AssertionFailure() << "no Print / Exit choice; screen:\n" << t.ScreenText();
  }
  t.SendKeys("P");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndsWithStatus(Terminal& t, int status) {
  // An empty result means the program was still running when WaitForExit gave up. An end by signal
  // or by any other status fails too.
  const std::optional<ProcessEnd> end = t.WaitForExit();
  if (!end) return ::testing::AssertionFailure() << "still running; screen:\n" << t.ScreenText();
  if (*end != ProcessEnd::Exited(status)) {
    return ::testing::AssertionFailure()
           << "ended " << *end << ", not with status " << status << "; screen:\n"
           << t.ScreenText();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndsWithStatusZero(Terminal& t) { return EndsWithStatus(t, 0); }

::testing::AssertionResult EndsAfterAnErrorScreen(Terminal& t) { return EndsWithStatus(t, 2); }

::testing::AssertionResult ExitFromMenu(Terminal& t) {
  // "X" on the main menu must end the run with status 0.
  t.SendKeys("X");
  return EndsWithStatusZero(t);
}

// ---- A FIFO as the printer

FifoPrinter::FifoPrinter(std::filesystem::path path) : path_(std::move(path)) {
  // Fails with an errno exception if the path already exists. The 0600 mode lets only this user
  // open the FIFO.
  if (::mkfifo(path_.c_str(), 0600) != 0) ThrowErrno("mkfifo " + path_.string());
}

FifoPrinter::~FifoPrinter() { CloseReader(); }

int FifoPrinter::OpenReader(int capacity) {
  CloseReader();
  // O_NONBLOCK lets the open return without a writer on the other end. An earlier reader is closed
  // first, so reopening does not leak it.
  reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader_ < 0) ThrowErrno("open " + path_.string());
  // A capacity of 0 keeps the pipe's current size. The size actually granted is read back and
  // returned, because it may differ from the one asked for.
  if (capacity > 0 && ::fcntl(reader_, F_SETPIPE_SZ, capacity) < 0) ThrowErrno("F_SETPIPE_SZ");
  const int size = ::fcntl(reader_, F_GETPIPE_SZ);
  if (size < 0) ThrowErrno("F_GETPIPE_SZ");
  return size;
}

void FifoPrinter::CloseReader() {
  if (reader_ >= 0) ::close(reader_);
  reader_ = -1;
}

void FifoPrinter::Fill(int room) {
  // The write end is opened only for this call. On Linux a non-blocking open for writing fails
  // while no reader is open, so OpenReader must come first.
  const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer < 0) ThrowErrno("open for writing " + path_.string());
  const int size = ::fcntl(writer, F_GETPIPE_SZ);
  // Fills all but `room` bytes of what is still free. For example, a 4096-byte pipe with nothing
  // queued and Fill(0) gets 4096 '#' bytes, so the program's first write finds no room.
  const std::string filler(static_cast<std::size_t>(size - Queued() - room), '#');
  const ssize_t written = ::write(writer, filler.data(), filler.size());
  ::close(writer);
  if (written != static_cast<ssize_t>(filler.size())) ThrowErrno("filling " + path_.string());
  // filler_ counts the '#' bytes so that Keep can drop them as they come back out of the pipe.
  filler_ += filler.size();
}

std::size_t FifoPrinter::ReadAvailable(std::size_t limit) {
  // Only what the pipe holds now: reading on while the program keeps
  // writing would take the whole job at once, as no slow printer does.
  std::size_t left = std::min(limit, static_cast<std::size_t>(Queued()));
  std::size_t total = 0;
  char buffer[4096];
  while (reader_ >= 0 && left > 0) {
    const ssize_t got = ::read(reader_, buffer, std::min(sizeof buffer, left));
    // A read cut short by a signal is retried. End of file or EAGAIN stops the loop.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    Keep(std::string_view(buffer, static_cast<std::size_t>(got)));
    total += static_cast<std::size_t>(got);
    left -= static_cast<std::size_t>(got);
  }
  return total;
}

bool FifoPrinter::ReadToEnd(Duration timeout) {
  const auto deadline = Clock::now() + timeout;
  char buffer[4096];
  // Polls in 50 ms slices until the deadline. EAGAIN and empty polls just loop again.
  while (reader_ >= 0 && Clock::now() < deadline) {
    pollfd fd{reader_, POLLIN, 0};
    if (::poll(&fd, 1, 50) <= 0) continue;
    const ssize_t got = ::read(reader_, buffer, sizeof buffer);
    // Data seen before end of file has already been kept. The result is false on a timeout or when
    // there is no reader.
    if (got == 0) return true;  // no writer and nothing left
    if (got > 0) Keep(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  return false;
}

void FifoPrinter::Keep(std::string_view bytes) {
  // The pipe is first in, first out, so the filler comes out ahead of the program's bytes. For
  // example, with filler_ 4096, a first read of 4096 bytes is dropped entirely, and later reads
  // are kept whole.
  const std::size_t skip = std::min(filler_, bytes.size());
  filler_ -= skip;
  received_.append(bytes.substr(skip));
}

int FifoPrinter::Queued() const {
  int queued = 0;
  // FIONREAD gives the number of bytes waiting in the pipe.
  if (reader_ >= 0 && ::ioctl(reader_, FIONREAD, &queued) != 0) ThrowErrno("FIONREAD");
  return queued;
}

// ---- The process

::testing::AssertionResult StopProgram(pid_t pid) {
  // SIGSTOP takes effect asynchronously, so /proc is polled every 5 ms until the state shows 'T'
  // (stopped) or 't' (tracing stop), for at most kWaitTimeout.
  if (::kill(pid, SIGSTOP) != 0) return ::testing::AssertionFailure() << "cannot stop " << pid;
  const auto deadline = Clock::now() + kWaitTimeout;
  while (Clock::now() < deadline) {
    const char state = ProcessState(pid);
    if (state == 'T' || state == 't') return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(Duration{5});
  }
  return ::testing::AssertionFailure() << "process " << pid << " did not stop";
}

// The result of kill is not checked, so a process that has already gone is not an error here.
void ContinueProgram(pid_t pid) { ::kill(pid, SIGCONT); }

bool ProcessEnded(pid_t pid) {
  const char state = ProcessState(pid);
  // '?' means the stat file could no longer be read. 'Z' is a zombie not yet reaped, and 'X' is
  // dead.
  return state == '?' || state == 'Z' || state == 'X';
}

}  // namespace korvex::e2e
