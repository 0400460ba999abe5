// Error-name tables that are damaged or hostile: the program loads them
// without harm, and a name reaches the terminal only as glyphs, never as
// control characters or escape sequences of its own. The name of error 27
// is shown by the out-of-paper screen that a manual job printing to
// /dev/full ends with.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "job_fixtures.h"
#include "korvex_session.h"

namespace korvex::e2e {
namespace {

constexpr std::size_t kNameLength = 31;
constexpr std::size_t kRecordLength = 33;
constexpr std::size_t kRecordsRead = 43;

// One record: the number as 16-bit little-endian, the name padded with
// blanks to 31 characters.
std::string Record(int number, std::string name) {
  const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(number));
  std::string record;
  record += static_cast<char>(value & 0xff);
  record += static_cast<char>(value >> 8);
  name.resize(kNameLength, ' ');
  return record + name;
}

std::string Repeated(const std::string& record, std::size_t count) {
  std::string records;
  records.reserve(record.size() * count);
  for (std::size_t i = 0; i < count; ++i) records += record;
  return records;
}

std::string HugeTable() {
  // The name read is in the first record; records after the 43rd, over ten
  // megabytes of them, are never read.
  std::string table = Record(27, "Out of paper") + Repeated(Record(30, "Filler"), kRecordsRead - 1);
  return table + Repeated(Record(27, "Beyond the 43rd record"), 10'000'000 / kRecordLength);
}

// The control characters and sequences a name tries on the terminal: clear
// the screen, ring the bell, set the window title, move the cursor, the C1
// introducer of a control sequence, delete, and a zero byte.
const std::string kHostileName = std::string(
                                     "\x1b[2J"
                                     "\x07"
                                     "\x1b]0;x\x07"
                                     "\r\n\b\t"
                                     "\x9b"
                                     "2J"
                                     "\x7f") +
                                 std::string(1, '\0');
// The same as code page 437 glyphs.
const std::string kHostileGlyphs = "←[2J•←]0;x•♪◙◘○¢2J⌂ ";

struct Case {
  const char* label;
  std::string table;
  std::string row_2;  // after "ERROR CODE     : 27 "
};

std::vector<Case> Cases() {
  return {
      {"empty", "", ""},
      {"cut in the middle of a record",
       Record(24, "Device timeout") + Record(25, "Device fault") +
           Record(27, "Out of paper").substr(0, 10),
       // The missing bytes read as zeros, shown as blanks.
       "(Out of p" + std::string(23, ' ') + ")"},
      {"over ten megabytes", HugeTable(), "(Out of paper)"},
      {"duplicate numbers",
       Record(27, "Earlier name") + Record(25, "Device fault") + Record(27, "Later name"),
       "(Later name)"},
      {"numbers outside the table",
       Record(-32768, "Lowest") + Record(-1, "Minus one") + Record(77, "Seventy-seven") +
           Record(27, "Out of paper") + Record(100, "Hundred") + Record(32767, "Highest") +
           Record(-27, "Minus 27"),
       "(Out of paper)"},
      {"a name of blanks", Record(27, ""), "()"},
      {"control characters and escape sequences in the name", Record(27, kHostileName),
       "(" + kHostileGlyphs + ")"},
  };
}

// What the terminal got from one run to the out-of-paper screen.
struct TerminalRun {
  std::string output;
  std::string row_2;
  int bells = 0;
  bool exited_cleanly = false;
};

TerminalRun RunToOutOfPaper(const std::string* table) {
  KorvexSession session(KorvexOptions().Set("KORVEX_PRINTER", "/dev/full"));
  if (table != nullptr) session.folder().WriteFile("ERRORS.DAT", *table);
  Terminal& t = session.Start();
  TerminalRun run;
  if (WaitForMainMenu(t) && ChoosePrint(t, "M", "O")) {
    run.exited_cleanly = EndsAfterAnErrorScreen(t);
  }
  run.output = t.output();
  run.row_2 = t.RowText(2);
  run.bells = t.screen().bells();
  if (!run.exited_cleanly) ADD_FAILURE() << "no clean end; screen:\n" << t.ScreenText();
  return run;
}

// An escape sequence reduced to its kind: numbers become "#".
std::string Kind(const std::string& sequence) {
  std::string kind;
  for (const char ch : sequence) {
    const bool digit = ch >= '0' && ch <= '9';
    if (!digit) {
      kind += ch;
    } else if (kind.empty() || kind.back() != '#') {
      kind += '#';
    }
  }
  return Visible(kind);
}

std::map<std::string, int> KindCounts(const std::string& output) {
  std::map<std::string, int> counts;
  for (const std::string& sequence : EscapeSequences(output)) ++counts[Kind(sequence)];
  return counts;
}

std::map<unsigned char, int> StrayCounts(const std::string& output) {
  std::map<unsigned char, int> counts;
  for (const StrayByte& stray : StrayBytes(output)) ++counts[stray.byte];
  return counts;
}

class HostileErrorsDatTest : public ::testing::Test {
 protected:
  // The same run with the table that comes with the program: the
  // sequences and control characters the program itself sends.
  static void SetUpTestSuite() { reference_ = new TerminalRun(RunToOutOfPaper(nullptr)); }
  static void TearDownTestSuite() {
    delete reference_;
    reference_ = nullptr;
  }
  static TerminalRun* reference_;
};
TerminalRun* HostileErrorsDatTest::reference_ = nullptr;

TEST_F(HostileErrorsDatTest, NamesReachTheScreenAsGlyphsAndNothingElse) {
  ASSERT_TRUE(reference_->exited_cleanly);
  ASSERT_EQ(reference_->row_2.substr(0, 34), "ERROR CODE     : 27 (Out of paper)");
  const std::map<std::string, int> reference_kinds = KindCounts(reference_->output);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.label);
    const TerminalRun run = RunToOutOfPaper(&c.table);
    if (!run.exited_cleanly) continue;
    const std::string row_2 = "ERROR CODE     : 27 " + c.row_2;
    EXPECT_EQ(run.row_2.substr(0, row_2.size()), row_2);
    EXPECT_EQ(run.row_2.find_first_not_of(' ', row_2.size()), std::string::npos) << run.row_2;

    // Control characters outside sequences: only those the program sends
    // anyway, as many times (the status box's bell among them).
    EXPECT_EQ(StrayCounts(run.output), StrayCounts(reference_->output)) << Visible(run.output);
    EXPECT_EQ(run.bells, reference_->bells);
    // Escape sequences: only kinds the program sends anyway, and no more
    // clearing of the screen than in the reference run.
    const std::map<std::string, int> kinds = KindCounts(run.output);
    for (const auto& [kind, count] : kinds) {
      EXPECT_TRUE(reference_kinds.contains(kind))
          << "sequence " << kind << " sent " << count << " times";
    }
    for (const char* clearing : {"<ESC>[#J", "<ESC>[J", "<ESC>c"}) {
      const auto in = [&](const std::map<std::string, int>& counts) {
        const auto found = counts.find(clearing);
        return found == counts.end() ? 0 : found->second;
      };
      EXPECT_EQ(in(kinds), in(reference_kinds)) << clearing;
    }
  }
}

}  // namespace
}  // namespace korvex::e2e
