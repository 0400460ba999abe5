// The real program printing to PDF: pages, paper, fonts and text of each job,
// file names, the summary at the end, an abort, and a full disk.
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "support/command_output.h"

namespace korvex::e2e {
namespace {

namespace fs = std::filesystem;

// A fixed creation date, so two runs give the same file.
const char* const kSourceDate = "1700000000";

using testing::CommandOutput;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A field of pdfinfo's report ("Pages", "Page size").
std::string PdfInfo(const fs::path& file, const std::string& field) {
  std::istringstream info(CommandOutput("pdfinfo " + Quoted(file) + " 2>&1"));
  for (std::string line; std::getline(info, line);) {
    if (line.starts_with(field + ":"))
      return line.substr(line.find_first_not_of(' ', field.size() + 1));
  }
  return "(no " + field + ")";
}

int PageCount(const fs::path& file) {
  const std::string pages = PdfInfo(file, "Pages");
  return std::isdigit(static_cast<unsigned char>(pages[0])) ? std::stoi(pages) : -1;
}

// The lines of a page trimmed of trailing blanks, from the first line that
// holds text to the last.
using PageLines = std::vector<std::string>;

PageLines Trimmed(PageLines lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  const auto first = std::find_if(lines.begin(), lines.end(), [](auto& l) { return !l.empty(); });
  lines.erase(lines.begin(), first);
  return lines;
}

// The pages of a raw print (CR LF line ends, form feeds) as text, blank
// pages left out.
std::vector<PageLines> RawPages(const std::string& bytes) {
  std::vector<PageLines> pages;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = std::min(bytes.find('\f', start), bytes.size());
    PageLines lines;
    const std::string page = bytes.substr(start, end - start);
    for (std::size_t at = 0; at <= page.size();) {
      const std::size_t line_end = std::min(page.find("\r\n", at), page.size());
      lines.push_back(page.substr(at, line_end - at));
      at = line_end + 2;
    }
    lines = Trimmed(lines);
    if (!lines.empty()) pages.push_back(lines);
    start = end + 1;
  }
  return pages;
}

// Page `page` of a PDF as pdftotext lays it out, told the pitch of a cell
// so that every character lands in its column; the columns of the left
// margin are cut off.
PageLines PdfPage(const fs::path& file, int page, double pitch, int margin_columns) {
  std::ostringstream command;
  command << "pdftotext -layout -fixed " << pitch << " -f " << page << " -l " << page << " "
          << Quoted(file) << " -";
  std::istringstream text(CommandOutput(command.str()));
  PageLines lines;
  for (std::string line; std::getline(text, line);) {
    if (line == "\f") continue;
    lines.push_back(line.substr(std::min<std::size_t>(line.size(), margin_columns)));
  }
  return Trimmed(lines);
}

// The order form golden's text form back as the bytes printed.
std::string OrderFormBytes(std::string_view printer_kind) {
  const std::string text = OrderFormGolden(printer_kind);
  std::string bytes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) bytes += line == "<FF>" ? "\f" : line + "\r\n";
  return bytes;
}

struct PaperCase {
  const char* name;
  const char* size;  // as pdfinfo gives it
  double pitch;      // a cell's width on the page, in points
  int margin;        // the left margin in whole cells
};

// The manual and the order form to PDF: one file each, their pages on the
// paper asked for, the fonts embedded as subsets, and every page giving
// back, line for line and column for column, what the file printer gets.
void PrintBothJobsToPdf(const PaperCase& paper) {
  KorvexSession session(KorvexOptions()
                            .Set("KORVEX_PRINTER", "Both.pdf")
                            .Set("KORVEX_PAPER", paper.name)
                            .Set("SOURCE_DATE_EPOCH", kSourceDate));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "L"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(ChoosePrint(t, "O", "L"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(ExitFromMenu(t));

  const fs::path manual = session.folder() / "Both.pdf";
  const fs::path order_form = session.folder() / "Both-2.pdf";
  // One line per job below the last screen, which X left empty.
  EXPECT_EQ(t.RowText(1).substr(0, 49), "korvex: manual printed to \"Both.pdf\" (24 pages)  ");
  EXPECT_EQ(t.RowText(2).substr(0, 52), "korvex: order form printed to \"Both-2.pdf\" (2 pages)");

  struct Job {
    fs::path file;
    std::string raw;
    const char* title;
  };
  const Job jobs[] = {{manual, ManualGolden("L"), "DARVOS WISPREN user manual"},
                      {order_form, OrderFormBytes("L"), "DARVOS WISPREN order form"}};
  for (const auto& [file, raw, title] : jobs) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ(PdfInfo(file, "Title"), title);
    const std::vector<PageLines> expected = RawPages(raw);
    ASSERT_EQ(PageCount(file), static_cast<int>(expected.size()));
    EXPECT_EQ(PdfInfo(file, "Page size"), paper.size);
    const std::string fonts = CommandOutput("pdffonts " + Quoted(file));
    EXPECT_NE(fonts.find("+DejaVuSansMono"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("yes yes yes"), std::string::npos) << fonts;
    // Both documents are plain ASCII, so their text reads the same in
    // UTF-8; the renderer's tests give back the rest of code page 437.
    for (std::size_t page = 0; page < expected.size(); ++page) {
      EXPECT_EQ(PdfPage(file, static_cast<int>(page) + 1, paper.pitch, paper.margin),
                expected[page])
          << "page " << page + 1;
    }
  }
}

TEST(PdfJobTest, ManualAndOrderFormOnA4) {
  // A4: the 80 columns fill the width less 6 mm a side.
  PrintBothJobsToPdf(
      {"a4", "595.276 x 841.89 pts (A4)", (210 / 25.4 * 72 - 2 * 6 / 25.4 * 72) / 80, 2});
}

TEST(PdfJobTest, ManualAndOrderFormOnLetter) {
  // Letter: the 66 lines fill the height less 6 mm top and bottom.
  PrintBothJobsToPdf({"letter", "612 x 792 pts (letter)", 7.2 * (792 - 12 / 25.4 * 72) / 792, 4});
}

TEST(PdfJobTest, ASecondRunNeverOverwritesTheFirstRunsFile) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "form.PDF"));
  session.folder().WriteFile("form.PDF", "an earlier file");
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(ExitFromMenu(t));
  EXPECT_EQ(session.folder().ReadFile("form.PDF"), "an earlier file");
  EXPECT_EQ(PageCount(session.folder() / "form-2.PDF"), 2);
  EXPECT_EQ(t.RowText(1).substr(0, 52), "korvex: order form printed to \"form-2.PDF\" (2 pages)");
}

// ".pdf" alone names a PDF file, as "folder/.pdf" does, never a raw file.
TEST(PdfJobTest, ABareSuffixNamesAPdfFile) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", ".pdf"));
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(ExitFromMenu(t));
  EXPECT_TRUE(session.folder().ReadFile(".pdf").starts_with("%PDF-"));
  EXPECT_EQ(PageCount(session.folder() / ".pdf"), 2);
}

// A manual of 300,000 lines, so its job is still under way when the test
// acts: printing starts and the progress panel shows.
void StartPrintingALongManual(KorvexSession& session, Terminal& t) {
  std::string text;
  for (int line = 0; line < 300000; ++line) text += "Line " + std::to_string(line) + "\r\n";
  session.folder().WriteFile("MANUAL.DAT", text);
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsPrintingPanel(t); })) << t.ScreenText();
}

TEST(PdfJobTest, AnAbortedManualGivesAValidPdfOfThePagesSoFar) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "big.pdf"));
  Terminal& t = session.Start();
  ASSERT_NO_FATAL_FAILURE(StartPrintingALongManual(session, t));
  t.SendKeys("A");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsAbortMessage(t); })) << t.ScreenText();
  // The job was released before the message: its file is there, whole.
  const fs::path file = session.folder() / "big.pdf";
  const int pages = PageCount(file);
  EXPECT_GT(pages, 0) << PdfInfo(file, "Pages");
  EXPECT_LT(pages, 300000 / 54);
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(ExitFromMenu(t));
  EXPECT_NE(t.RowText(1).find("korvex: manual printed to \"big.pdf\" (stopped after " +
                              std::to_string(pages) + " pages)"),
            std::string::npos)
      << t.RowText(1);
}

TEST(PdfJobTest, AnEndingSignalDuringAPdfJobLeavesNoFileBehind) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "big.pdf"));
  Terminal& t = session.Start();
  ASSERT_NO_FATAL_FAILURE(StartPrintingALongManual(session, t));
  t.Signal(SIGTERM);
  ASSERT_TRUE(t.WaitForExit().has_value());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(session.folder().path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ERRORS.DAT", "MANUAL.DAT"}));
}

TEST(PdfJobTest, TheSummaryNamesAFilePrinterToo) {
  KorvexSession session;
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(ExitFromMenu(t));
  EXPECT_EQ(t.RowText(1).substr(0, 50),
            "korvex: manual printed to \"" + session.printer_path().string().substr(0, 23));
  EXPECT_NE(t.RowText(1).find("(24 pages)"), std::string::npos) << t.RowText(1);
}

// ---- A full disk: a small tmpfs of our own.

class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") == 0;
    error_ = errno;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  std::string why_not() const { return std::strerror(error_); }

  // Fills the disk to the last byte with a file of our own.
  void Fill() {
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
    filler.close();
    // A partial block may have gone: top up byte by byte.
    std::ofstream more(folder_ / "filler", std::ios::binary | std::ios::app);
    while (more.put('f') && more.flush()) {
    }
  }
  void Free() { fs::remove(folder_ / "filler"); }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST(PdfJobTest, AFullDiskStopsTheOrderFormAndARetryAfterFreeingSpaceGivesTheWholePdf) {
  // The file an undisturbed run makes.
  KorvexSession calm(
      KorvexOptions().Set("KORVEX_PRINTER", "form.pdf").Set("SOURCE_DATE_EPOCH", kSourceDate));
  {
    Terminal& t = calm.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    ASSERT_TRUE(ExitFromMenu(t));
  }

  KorvexSession session(
      KorvexOptions().Set("KORVEX_PRINTER", "disk/form.pdf").Set("SOURCE_DATE_EPOCH", kSourceDate));
  SmallDisk disk(session.folder() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.why_not();
  disk.Fill();
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  const GoldenScreen fault = ScreenGolden("tests/errors/golden/order_form_printer_fault.txt");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsGolden(t, fault); })) << t.ScreenText();

  disk.Free();
  t.SendKeys(keys::kEsc);
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  ASSERT_TRUE(ExitFromMenu(t));
  EXPECT_EQ(disk.Entries(), std::vector<std::string>{"form.pdf"});
  const std::string whole = calm.folder().ReadFile("form.pdf");
  ASSERT_FALSE(whole.empty());
  EXPECT_TRUE(session.folder().ReadFile("disk/form.pdf") == whole)
      << "the retried job's PDF differs from an undisturbed run's";
}

TEST(PdfJobTest, AFullDiskDuringTheManualShowsOutOfPaperAndLeavesNoFile) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "disk/manual.pdf"));
  SmallDisk disk(session.folder() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.why_not();
  disk.Fill();
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  EXPECT_TRUE(MatchesEndScreen(t, ScreenGolden("tests/errors/golden/manual_out_of_paper.txt")));
  EXPECT_EQ(disk.Entries(), std::vector<std::string>{"filler"});
}

// A run that ends on an error screen still lists the jobs finished before
// it, on the row below the screen's text, scrolling nothing away.
TEST(PdfJobTest, TheSummaryFollowsAnErrorScreenThatEndsTheRun) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "disk/form.pdf"));
  SmallDisk disk(session.folder() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.why_not();
  Terminal& t = session.Start();
  ASSERT_TRUE(WaitForMainMenu(t));
  ASSERT_TRUE(ChoosePrint(t, "O", "O"));
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
  disk.Fill();
  ASSERT_TRUE(ChoosePrint(t, "M", "O"));
  ASSERT_TRUE(EndsAfterAnErrorScreen(t));
  const GoldenScreen out_of_paper = ScreenGolden("tests/errors/golden/manual_out_of_paper.txt");
  EXPECT_EQ(t.screen().scrolled_lines(), 0);
  EXPECT_TRUE(MatchesGolden(t, out_of_paper, 1, 6));
  // Row 7 is the screen's own empty last line; the summary starts where the
  // screen left the cursor.
  EXPECT_EQ(t.RowText(7), std::string(80, ' '));
  EXPECT_EQ(t.RowText(8).substr(0, 55),
            "korvex: order form printed to \"disk/form.pdf\" (2 pages)");
  EXPECT_EQ(disk.Entries(), (std::vector<std::string>{"filler", "form.pdf"}));
}

// ---- Naming the finished file

// The names in `folder`, sorted; none when it is missing.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A PDF is a file made in its folder, so a folder under /dev, where a
// missing name is a printer that is not there, gets none.
TEST(PdfJobTest, APdfUnderDevIsAPrinterThatIsNotThere) {
  const std::string name = "korvex-" + std::to_string(::getpid()) + ".pdf";
  for (const std::string& path : {"/dev/" + name, "/dev/shm/" + name}) {
    SCOPED_TRACE(path);
    KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", path));
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", "O"));
    const bool ended = EndsAfterAnErrorScreen(t);
    const std::vector<std::string> made = NamesIn(fs::path(path).parent_path());
    std::error_code ignored;
    fs::remove(path, ignored);
    EXPECT_EQ(
        std::count_if(made.begin(), made.end(),
                      [&](const std::string& entry) { return entry.find(name) != entry.npos; }),
        0);
    ASSERT_TRUE(ended) << t.ScreenText();
    EXPECT_NE(t.ScreenText().find("ERROR CODE     : 68 (Device unavailable)"), std::string::npos)
        << t.ScreenText();
  }
}

// A mount of a tmpfs of our own over a folder, taken away at the end.
class MountedOver {
 public:
  explicit MountedOver(const fs::path& folder) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=8m") == 0;
  }
  ~MountedOver() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// The folder of a PDF file taken away while the manual prints: the job's
// last step (here the release that A makes) cannot name the file, and
// shows the printer-fault screen. With the folder back, Esc names the job
// that was rendered; a folder now on another file system gets a copy.
TEST(PdfJobTest, AFolderGoneAtTheLastStepIsRetriedAndTheRenderedJobNamed) {
  std::unique_ptr<MountedOver> mount;
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    bool faults;  // the folder is not there until `restore`
    std::function<void(const fs::path&)> restore;
  };
  const Case cases[] = {
      {"renamed", [](const fs::path& out) { fs::rename(out, out.string() + ".away"); }, true,
       [](const fs::path& out) { fs::rename(out.string() + ".away", out); }},
      {"deleted", [](const fs::path& out) { fs::remove_all(out); }, true,
       [](const fs::path& out) { fs::create_directory(out); }},
      {"on another file system",
       [&mount](const fs::path& out) { mount = std::make_unique<MountedOver>(out); }, false,
       [](const fs::path&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "out/big.pdf"));
    const fs::path out = session.folder() / "out";
    fs::create_directory(out);
    Terminal& t = session.Start();
    ASSERT_NO_FATAL_FAILURE(StartPrintingALongManual(session, t));
    c.change(out);
    if (mount && !mount->mounted()) {
      t.Signal(SIGTERM);
      t.WaitForExit();
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    t.SendKeys("A");
    if (c.faults) {
      const GoldenScreen fault = ScreenGolden("tests/errors/golden/manual_printer_fault.txt");
      ASSERT_TRUE(t.WaitUntil([&] { return ShowsGolden(t, fault); })) << t.ScreenText();
      c.restore(out);
      t.SendKeys(keys::kEsc);
    }
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsAbortMessage(t); })) << t.ScreenText();
    const int pages = PageCount(out / "big.pdf");
    EXPECT_GT(pages, 0) << PdfInfo(out / "big.pdf", "Pages");
    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"big.pdf"});
    t.SendKeys(keys::kEsc);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    ASSERT_TRUE(ExitFromMenu(t));
    EXPECT_NE(t.RowText(1).find("korvex: manual printed to \"out/big.pdf\" (stopped after " +
                                std::to_string(pages) + " pages)"),
              std::string::npos)
        << t.RowText(1);
    mount.reset();
  }
}

// A file system that makes no unnamed file and no hard link (FAT, exFAT),
// given to the program by a preloaded library: each job still gets its
// file, under the next free name, and no hidden file is left. With a
// rename that takes no flags, the job is copied to a name made exclusively.
TEST(PdfJobTest, AFileSystemWithoutLinksStillGetsEachJobUnderTheNextFreeName) {
  for (const bool old_rename : {false, true}) {
    SCOPED_TRACE(old_rename ? "rename without flags" : "rename that cannot replace");
    KorvexOptions options = KorvexOptions()
                                .Set("KORVEX_PRINTER", "stick/form.pdf")
                                .Set("LD_PRELOAD", KORVEX_FAT_RULES)
                                .Set("ASAN_OPTIONS", "verify_asan_link_order=0");
    if (old_rename) options.Set("KORVEX_FAT_RULES_OLD_RENAME", "1");
    KorvexSession session(options);
    fs::create_directory(session.folder() / "stick");
    session.folder().WriteFile("stick/form-2.pdf", "someone else's file");
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    for (int job = 0; job < 2; ++job) {
      ASSERT_TRUE(ChoosePrint(t, "O", "O"));
      ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    }
    ASSERT_TRUE(ExitFromMenu(t));
    EXPECT_EQ(NamesIn(session.folder() / "stick"),
              (std::vector<std::string>{"form-2.pdf", "form-3.pdf", "form.pdf"}));
    EXPECT_EQ(session.folder().ReadFile("stick/form-2.pdf"), "someone else's file");
    EXPECT_EQ(PageCount(session.folder() / "stick/form.pdf"), 2);
    EXPECT_EQ(PageCount(session.folder() / "stick/form-3.pdf"), 2);
    EXPECT_NE(t.ScreenText().find("korvex: order form printed to \"stick/form-3.pdf\" (2 pages)"),
              std::string::npos)
        << t.ScreenText();
  }
}

TEST(PdfJobTest, AFontWithoutEveryGlyphStopsTheProgramBeforeItStarts) {
  KorvexSession session(KorvexOptions()
                            .Set("KORVEX_PRINTER", "manual.pdf")
                            .Set("KORVEX_FONT", "No Such Family Korvex"));
  Terminal& t = session.Start();
  const auto end = t.WaitForExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(*end, ProcessEnd::Exited(1));
  EXPECT_NE(t.output().find("korvex: the printer font \"No Such Family Korvex\" is not installed"),
            std::string::npos)
      << Visible(t.output());
}

}  // namespace
}  // namespace korvex::e2e
