// Tests of reading and checking the settings into the configuration.
#include "shell/configuration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvex {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// There are 72 points to the inch and 25.4 mm to the inch, so an A4 width of 210 mm is about
// 595.28 points.
constexpr double kMillimetre = 72.0 / 25.4;

TEST(SettingParsersTest, PrinterTimeoutIsSecondsAboveZeroAndCanOnlyShortenTheWait) {
  const struct {
    const char* value;
    std::optional<milliseconds> timeout;
  } cases[] = {
      {"1", milliseconds(1000)},   {"0.25", milliseconds(250)}, {"45", milliseconds(30000)},
      {"30", milliseconds(30000)}, {"0.0001", milliseconds(1)}, {"0", std::nullopt},
      {"-2", std::nullopt},        {"2s", std::nullopt},        {"abc", std::nullopt},
      {"inf", std::nullopt},       {"nan", std::nullopt},       {" 5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePrinterTimeout(c.value), c.timeout) << c.value;
}

TEST(SettingParsersTest, EscapeDelayIsWholeMillisecondsUpToTenThousand) {
  const struct {
    const char* value;
    std::optional<KeyTime> delay;
  } cases[] = {
      {"100", KeyTime(100)}, {"0", KeyTime(0)},    {"10000", KeyTime(10000)},
      {"abc", std::nullopt}, {"-5", std::nullopt}, {"10001", std::nullopt},
      {"10x", std::nullopt}, {" 7", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseEscapeDelay(c.value), c.delay) << c.value;
}

TEST(SettingParsersTest, ChoicesAreTakenOnlyAsNamed) {
  // Spool format names match in any case, but no trailing space or newline is allowed; colour
  // depths must be spelt exactly, so "Direct" and "0256" are refused.
  EXPECT_EQ(ParseSpoolFormat("pdf"), SpoolFormat::kPdf);
  EXPECT_EQ(ParseSpoolFormat("RAW"), SpoolFormat::kRaw);
  EXPECT_EQ(ParseSpoolFormat("Pdf"), SpoolFormat::kPdf);
  for (const char* value : {"bogus", "pdf ", "ps", "raw\n"}) {
    EXPECT_EQ(ParseSpoolFormat(value), std::nullopt) << value;
  }
  EXPECT_EQ(ParseColours("16"), ColourDepth::kSixteen);
  EXPECT_EQ(ParseColours("256"), ColourDepth::k256);
  EXPECT_EQ(ParseColours("direct"), ColourDepth::kDirect);
  for (const char* value : {"bogus", "8", "truecolor", "Direct", "0256"}) {
    EXPECT_EQ(ParseColours(value), std::nullopt) << value;
  }
}

TEST(SettingParsersTest, SourceDateIsWholeSecondsFrom1970ToTheEndOf9999) {
  const struct {
    const char* value;
    std::optional<std::string> date;
  } cases[] = {
      {"0", "1970-01-01T00:00:00Z"},
      {"1767323045", "2026-01-02T03:04:05Z"},
      {"253402300799", "9999-12-31T23:59:59Z"},
      {"253402300800", std::nullopt},
      {"-1", std::nullopt},
      {"1e9", std::nullopt},
      {"12a", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSourceDate(c.value), c.date) << c.value;
}

// A folder of the test's own for paper files.
class ConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds the process id and the test name, so each test gets its own folder.
    folder_ = fs::temp_directory_path() /
              ("korvex_configuration_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    // Pointing the system paper file at a path that does not exist keeps the host's own paper file
    // out of every test unless a test sets it.
    values_.system_paper_file = (folder_ / "no-system-file").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is handed out.
    std::ofstream(path) << text;
    return path.string();
  }

  // The message CheckSettings refuses the values with; "" when it takes them.
  std::string Refusal() {
    try {
      // Any std::exception is taken as a refusal, and its what() is the message the tests compare.
      CheckSettings(values_, "KORVEX test");
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  }

  fs::path folder_;
  SettingValues values_;
};

TEST_F(ConfigurationTest, UnsetSettingsGiveTheDefaults) {
  // With nothing set, the result has no printer, the default timeout, no spool format, letter
  // paper, no font loaded, no creation date, a creator taken from the second argument, /tmp as the
  // temporary folder and colour left on.
  const Configuration config = CheckSettings(values_, "KORVEX test");
  EXPECT_EQ(config.printer, "");
  EXPECT_EQ(config.destination.timeout, kPrinterTimeout);
  EXPECT_EQ(config.destination.spool.format, std::nullopt);
  EXPECT_EQ(config.destination.spool.pdf.paper.name, "letter");
  EXPECT_EQ(config.destination.spool.pdf.font, nullptr);
  EXPECT_EQ(config.destination.spool.pdf.creation_date, "");
  EXPECT_EQ(config.destination.spool.pdf.creator, "KORVEX test");
  EXPECT_EQ(config.destination.spool.temporary_folder, "/tmp");
  EXPECT_EQ(config.escape_delay, kDefaultEscapeDelay);
  EXPECT_EQ(config.colours.chosen, std::nullopt);
  EXPECT_FALSE(config.colours.no_colour);
}

TEST_F(ConfigurationTest, EmptyValuesAreUnset) {
  // Every setting set to the empty string must be taken, and must give the same defaults as unset.
  values_.printer_timeout = values_.paper = values_.papersize = values_.paperconf = "";
  values_.font = values_.source_date_epoch = values_.cups_format = values_.colours = "";
  values_.escape_delay = values_.temporary_folder = values_.no_colour = "";
  EXPECT_EQ(Refusal(), "");
  const Configuration config = CheckSettings(values_, "");
  EXPECT_EQ(config.destination.timeout, kPrinterTimeout);
  EXPECT_EQ(config.destination.spool.temporary_folder, "/tmp");
  EXPECT_FALSE(config.colours.no_colour);
}

// A TMPDIR that cannot hold a file is passed over for /tmp, as the C
// library's temporary files do, so that jobs needing a held copy still work.
TEST_F(ConfigurationTest, ATemporaryFolderThatCannotHoldFilesGivesWayToTmp) {
  { std::ofstream(folder_ / "a-file") << "x"; }
  fs::create_directory(folder_ / "a-folder");
  const struct {
    std::string value;
    std::string folder;
  } cases[] = {
      {(folder_ / "a-folder").string(), (folder_ / "a-folder").string()},
      {(folder_ / "missing").string(), "/tmp"},
      {(folder_ / "a-file").string(), "/tmp"},
  };
  for (const auto& c : cases) {
    // The settings hold bare character pointers, so c.value, which lives in cases, must outlive
    // the call that reads them.
    values_.temporary_folder = c.value.c_str();
    EXPECT_EQ(CheckSettings(values_, "").destination.spool.temporary_folder, c.folder) << c.value;
  }
}

TEST_F(ConfigurationTest, GoodValuesReachTheirParts) {
  values_.printer = "cups:office";
  values_.printer_timeout = "2.5";
  values_.cups_format = "raw";
  values_.paper = "A4";
  values_.source_date_epoch = "0";
  values_.temporary_folder = "/var/tmp";
  values_.colours = "256";
  values_.no_colour = "1";
  values_.colour_term = "truecolor";
  values_.term = "screen-256color";
  values_.escape_delay = "40";
  // Each valid value must reach its place: "2.5" becomes 2500 ms, and "A4" is about 595.28 points
  // wide, which must match to within 0.01.
  const Configuration config = CheckSettings(values_, "");
  EXPECT_EQ(config.printer, "cups:office");
  EXPECT_EQ(config.destination.timeout, milliseconds(2500));
  EXPECT_EQ(config.destination.spool.format, SpoolFormat::kRaw);
  EXPECT_NEAR(config.destination.spool.pdf.paper.width, 210 * kMillimetre, 0.01);
  EXPECT_EQ(config.destination.spool.pdf.creation_date, "1970-01-01T00:00:00Z");
  EXPECT_EQ(config.destination.spool.temporary_folder, "/var/tmp");
  EXPECT_EQ(config.colours.chosen, ColourDepth::k256);
  EXPECT_TRUE(config.colours.no_colour);
  EXPECT_EQ(config.colours.colour_term, "truecolor");
  EXPECT_EQ(config.colours.terminal_type, "screen-256color");
  EXPECT_EQ(config.escape_delay, KeyTime(40));
}

struct ChoiceCase {
  const char* what;
  const char* korvex_paper;
  const char* papersize;
  std::string paperconf_text;  // "" for PAPERCONF unset
  std::string system_text;     // "" for no system file
  std::string paper;
};

TEST_F(ConfigurationTest, ChoosesThePaperInOrderOfPrecedence) {
  const std::vector<ChoiceCase> cases = {
      {"KORVEX_PAPER wins over everything", "A4", "legal", "a5\n", "a3\n", "a4"},
      {"an empty KORVEX_PAPER is not set", "", "legal", "", "a3\n", "legal"},
      {"PAPERSIZE before PAPERCONF", nullptr, "Letter", "a5\n", "", "letter"},
      {"an empty PAPERSIZE is not set", nullptr, "", "a5\n", "a3\n", "a5"},
      {"the first word of PAPERCONF's file", nullptr, nullptr, "# paper\nexecutive legal\n", "a3\n",
       "executive"},
      {"a PAPERCONF file naming nothing", nullptr, nullptr, "# nothing\n", "a3\n", "a3"},
      {"the system file when nothing else says", nullptr, nullptr, "", "# comment\nb5\n", "b5"},
      {"letter when nobody says", nullptr, nullptr, "", "", "letter"},
      // A setting that another overrides is not looked at.
      {"a bad PAPERSIZE under KORVEX_PAPER", "a5", "bogus", "", "", "a5"},
      {"a bad system file under PAPERSIZE", nullptr, "a3", "", "bogus\n", "a3"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    SettingValues values;
    values.paper = c.korvex_paper;
    values.papersize = c.papersize;
    // The path is kept in a local so that its c_str stays valid while CheckSettings reads it;
    // empty text stands for PAPERCONF unset.
    const std::string paperconf =
        c.paperconf_text.empty() ? "" : File("paperconf", c.paperconf_text);
    values.paperconf = c.paperconf_text.empty() ? nullptr : paperconf.c_str();
    // Empty system text gives a path that does not exist, so the chain falls through to letter.
    values.system_paper_file =
        c.system_text.empty() ? (folder_ / "none").string() : File("papersize", c.system_text);
    EXPECT_EQ(CheckSettings(values, "").destination.spool.pdf.paper.name, c.paper);
  }
}

// Each value that cannot be used is refused with one line naming the
// setting, the value quoted, and what it takes.
TEST_F(ConfigurationTest, ABadValueIsRefusedWithOneLineSayingWhatIsTaken) {
  const fs::path fifo = folder_ / "fifo";
  // A FIFO and, below, a folder and a file one byte larger than kLargestPaperFile are each refused
  // as PAPERCONF, because none is a regular file of at most 64 KB.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = File("big", std::string(kLargestPaperFile + 1, 'a'));
  const std::string bogus = File("bogus", "# paper\nbogus\n");
  const std::string missing = (folder_ / "missing").string();
  struct Case {
    // A pointer to member lets one loop set a different setting in each case.
    const char* SettingValues::*setting;
    std::string value;
    std::string message;  // its start
    std::string accepted;
  };
  const Case cases[] = {
      {&SettingValues::paper, "bogus", "KORVEX_PAPER=\"bogus\" is not a paper size; use a4, letter",
       "iso_a4_210x297mm"},
      {&SettingValues::paper, "\x1b[31mred", "KORVEX_PAPER=\"\\x1b[31mred\" is not a paper size",
       "a0 to a10"},
      {&SettingValues::papersize, "foolscap-ish", "PAPERSIZE=\"foolscap-ish\" is not a paper size",
       "letter"},
      {&SettingValues::paperconf, "/dev/zero",
       "PAPERCONF=\"/dev/zero\" is not a regular file of at most 64 KB", "first word"},
      {&SettingValues::paperconf, fifo.string(), "PAPERCONF=\"" + fifo.string() + "\" is not a",
       "first word"},
      {&SettingValues::paperconf, folder_.string(), "PAPERCONF=\"" + folder_.string() + "\" is not",
       "first word"},
      {&SettingValues::paperconf, big, "PAPERCONF=\"" + big + "\" is not a regular file",
       "first word"},
      {&SettingValues::paperconf, missing, "PAPERCONF=\"" + missing + "\" cannot be read (No such",
       "first word"},
      {&SettingValues::paperconf, bogus,
       "PAPERCONF=\"" + bogus + "\" says \"bogus\", which is not a paper size", "letter"},
      {&SettingValues::printer_timeout, "0", "KORVEX_PRINTER_TIMEOUT=\"0\" is not accepted",
       "seconds above 0"},
      {&SettingValues::cups_format, "bogus", "KORVEX_CUPS_FORMAT=\"bogus\" is not accepted",
       "use pdf or raw"},
      {&SettingValues::print_options, "copies=0",
       "KORVEX_PRINT_OPTIONS=\"copies=0\" is not accepted", "lp -o"},
      {&SettingValues::colours, "bogus", "KORVEX_COLOURS=\"bogus\" is not accepted",
       "use 16, 256 or direct"},
      {&SettingValues::escape_delay, "10001", "ESCDELAY=\"10001\" is not accepted",
       "from 0 to 10000"},
      {&SettingValues::source_date_epoch, "253402300800",
       "SOURCE_DATE_EPOCH=\"253402300800\" is not accepted", "from 0 to 253402300799"},
      {&SettingValues::font, "No Such Family Korvex",
       "the printer font \"No Such Family Korvex\" is not installed", "set KORVEX_FONT"},
      {&SettingValues::font, "DejaVu Sans", "the printer font \"DejaVu Sans\" (",
       "is not monospaced; set KORVEX_FONT to an installed monospaced family"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // values_ is reset for each case, so the one setting under test is the only bad value.
    values_ = {};
    values_.system_paper_file = (folder_ / "none").string();
    values_.*c.setting = c.value.c_str();
    const std::string message = Refusal();
    // The message must start with the setting and its quoted value (a control byte shown as \x1b),
    // must contain the hint about what is taken, and must stay on one line.
    EXPECT_TRUE(message.starts_with(c.message)) << message;
    EXPECT_NE(message.find(c.accepted), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// The system's paper file is no setting: the message names the file.
TEST_F(ConfigurationTest, ABadSystemPaperFileIsNamedInItsMessage) {
  // A bad system paper file is named by its quoted path, with no setting name in front.
  values_.system_paper_file = File("papersize", "bogus\n");
  EXPECT_EQ(Refusal(), "\"" + values_.system_paper_file +
                           "\" says \"bogus\", which is not a paper size; use " +
                           std::string(kPaperNamesAccepted));
  values_.system_paper_file = "/dev/zero";
  EXPECT_TRUE(Refusal().starts_with("\"/dev/zero\" is not a regular file of at most 64 KB"))
      << Refusal();
}

// The font is looked for at start when it is named or a PDF file is the
// printer; for the other printers the default is left for later.
TEST_F(ConfigurationTest, TheFontIsFoundAtStartWhenNamedOrForAPdfFile) {
  const struct {
    const char* printer;
    const char* font;
    bool found;
  } cases[] = {
      {"out.pdf", nullptr, true},   {"cups:office", "DejaVu Sans Mono", true},
      {"/dev/lp0", nullptr, false}, {"cups:office", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printer != nullptr ? c.printer : "unset");
    // Only a printer ending in .pdf or a named font makes CheckSettings load a font; for the other
    // printers, or for none, the font stays null.
    values_.printer = c.printer;
    values_.font = c.font;
    EXPECT_EQ(CheckSettings(values_, "").destination.spool.pdf.font != nullptr, c.found);
  }
}

}  // namespace
}  // namespace korvex
