// Tests of loading the error-name table.
#include "errors/error_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "errors/handlers.h"
#include "platform/error_numbers.h"
#include "support/screen_dump.h"
#include "support/test_machine.h"

namespace korvex {
namespace {

using testing::TestMachine;

// Expected contents of an entry filled from bytes past the end of the file. The cases below expect
// a short file to leave entry 0, and any record cut inside its number, holding 31 NULs.
const std::string kNuls(31, '\0');

// One 33-byte record: the number as 16-bit little-endian, the name padded
// with blanks to 31 characters.
std::string Record(int number, std::string name) {
  // Casting through int16_t keeps the two's-complement bytes of negative numbers. For example, -1
  // becomes 0xFFFF and -32768 becomes 0x8000, so the out-of-range cases can write numbers the
  // loader must read back as signed.
  const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(number));
  // Padding or cutting to 31 makes every record exactly 2 + 31 = 33 bytes, so record boundaries
  // line up with the loader's fixed reads.
  name.resize(31, ' ');
  // Low byte first, then high. For example, 53 gives the bytes 0x35, 0x00 followed by the padded
  // name.
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)} + name;
}

// Records named "Name n" for every number from first to last inclusive. Records(34, 76) gives 43
// records, 1419 bytes.
std::string Records(int first, int last) {
  std::string file;
  for (int n = first; n <= last; ++n) file += Record(n, "Name " + std::to_string(n));
  return file;
}

// Pads an expected entry the same way Record pads a written name, so the two compare equal.
std::string Padded(std::string name) {
  name.resize(31, ' ');
  return name;
}

struct LoadCase {
  std::string label;
  std::string file;
  std::map<int, std::string> filled;  // every other entry stays empty
};
// Makes gtest name a failing case by its label rather than printing the raw bytes of its file.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.label; }

// The expected entries that Records(first, last) should produce, built with the same names and
// padding.
std::map<int, std::string> Named(int first, int last) {
  std::map<int, std::string> names;
  for (int n = first; n <= last; ++n) names[n] = Padded("Name " + std::to_string(n));
  return names;
}

std::vector<LoadCase> LoadCases() {
  std::vector<LoadCase> cases;
  // 34 to 76 is exactly 43 numbers, so all of them are read and none is 0.
  cases.push_back({"FortyThreeDistinctRecords", Records(34, 76), Named(34, 76)});
  // Number 53 appears twice, and the entry keeps the later name. With only three records, the
  // reads past the end land on entry 0 as NULs.
  cases.push_back({"LaterRecordWins",
                   Record(53, "First") + Record(25, "Device fault") + Record(53, "Second"),
                   {{0, kNuls}, {25, Padded("Device fault")}, {53, Padded("Second")}}});
  // 43 records in all, so no zero record lands on entry 0 to hide a stray
  // store of an out-of-range number.
  cases.push_back({"OutOfRangeNumbersAreSkipped",
                   Records(1, 38) + Record(77, "Seventy-seven") + Record(-1, "Minus one") +
                       Record(-32768, "Lowest") + Record(32767, "Highest") +
                       Record(146, "One hundred forty-six"),
                   Named(1, 38)});
  // With nothing to read, only entry 0 changes, and it holds NULs.
  cases.push_back({"EmptyFile", "", {{0, kNuls}}});
  // A blank name stays as 31 blanks: the loader does not trim it, and the entry is not left empty.
  cases.push_back({"BlankName", Record(53, ""), {{0, kNuls}, {53, std::string(31, ' ')}}});
  // The 8 bytes kept are 2 number bytes plus "Out of". The 25 missing name bytes read as NULs, so
  // entry 27 is "Out of" followed by 25 NULs.
  cases.push_back({"CutMidName",
                   Record(25, "Device fault") + Record(27, "Out of paper").substr(0, 8),
                   {{0, kNuls}, {25, Padded("Device fault")}, {27, "Out of" + kNuls.substr(6)}}});
  // A single byte supplies only the low byte of the number. The high byte and the whole name read
  // as zero, giving number 5 with a NUL name.
  cases.push_back({"CutInsideTheNumber", std::string(1, '\x05'), {{0, kNuls}, {5, kNuls}}});
  // The 44th record would overwrite entry 1 with "Late", and the 45th would fill entry 44.
  // Expecting only Named(1, 43) shows that reading stops after 43 records.
  cases.push_back({"RecordsAfterTheFortyThirdAreIgnored",
                   Records(1, 43) + Record(1, "Late") + Record(44, "Beyond"), Named(1, 43)});
  auto with_bytes = Named(1, 43);
  // Bytes outside printable ASCII and control bytes are expected back unchanged, only padded to
  // 31.
  with_bytes[24] = Padded("Caf\x82\x01 \tx");
  cases.push_back({"BytesKeptAsTheyAre",
                   Records(1, 23) + Record(24, "Caf\x82\x01 \tx") + Records(25, 43), with_bytes});
  return cases;
}

class LoadErrorNamesTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadErrorNamesTest, FillsExactlyTheEntriesOfTheRecordsRead) {
  TestMachine m;
  m.file_system.files["ERRORS.DAT"] = GetParam().file;
  LoadErrorNames(m.program);
  // Every entry is checked, so a name stored where no record put one, or a missing name, fails
  // with its entry number.
  for (int n = 0; n < kErrorNameCount; ++n) {
    const auto expected = GetParam().filled.find(n);
    EXPECT_EQ(m.program.error_names[static_cast<std::size_t>(n)],
              expected == GetParam().filled.end() ? std::string() : expected->second)
        << "entry " << n;
  }
  // Loading leaves this handler armed for the rest of the run.
  EXPECT_EQ(m.trap.armed_handler_name(), "GeneralErrorHandler");
  // Channel 1 must be closed again after the table is read.
  EXPECT_FALSE(m.files.IsOpen(1));
  EXPECT_EQ(m.file_system.files.at("ERRORS.DAT"), GetParam().file) << "the table is only read";
  EXPECT_EQ(m.ends, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadErrorNamesTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& test_case) { return test_case.param.label; });

// Without ERRORS.DAT, loading must show the wrong-directory screen and end the run.
TEST(LoadErrorNamesMissingFileTest, ShowsTheWrongDirectoryScreenFirstAndCreatesNoFile) {
  TestMachine m;
  EXPECT_THROW(LoadErrorNames(m.program), ProgramEnd);
  // Opening must not create the missing file as a side effect.
  EXPECT_EQ(m.file_system.files.count("ERRORS.DAT"), 0u);
  EXPECT_EQ(m.ends, 1);
  EXPECT_EQ(m.speaker.Bells(), 1);
  testing::ExpectMatchesGolden(testing::DumpScreen(m.console.screen()),
                               "tests/errors/golden/wrong_directory.txt");
  // The cursor is expected on row 9, below the empty row 8 after the screen's text.
  EXPECT_EQ(m.console.row(), 9) << "below the empty row 8";
}

// Drive and access failures while the table is opened or read end the run
// through the undetermined-error screen.
struct TableFailure {
  std::string label;
  // Failure numbers raised on opening a file, keyed by file name.
  std::map<std::string, int> open;
  // Failure numbers raised on reading a file, keyed by file name.
  std::map<std::string, int> read;
  // The error code the screen is expected to show for the injected failure.
  int number;
};
void PrintTo(const TableFailure& c, std::ostream* out) { *out << c.label; }

class LoadErrorNamesFailureTest : public ::testing::TestWithParam<TableFailure> {};

TEST_P(LoadErrorNamesFailureTest, EndsThroughTheUndeterminedErrorScreen) {
  TestMachine m;
  // A complete, valid table, so only the injected failure can end the run.
  m.file_system.files["ERRORS.DAT"] = Records(1, 43);
  m.file_system.open_failures = GetParam().open;
  m.file_system.read_failures = GetParam().read;
  EXPECT_THROW(LoadErrorNames(m.program), ProgramEnd);
  EXPECT_EQ(m.ends, 1);
  EXPECT_EQ(testing::RowText(m.console.screen(), 1).substr(0, 28), "STATUS         : Run aborted");
  EXPECT_EQ(testing::RowText(m.console.screen(), 3).substr(0, 29), "PROBABLE CAUSE : Undetermined");
  // "ERROR CODE     : " is 17 characters, plus 2 digits and a blank, for 20 in all. The trailing
  // blank checks that no further digit follows the code.
  EXPECT_EQ(testing::RowText(m.console.screen(), 2).substr(0, 20),
            "ERROR CODE     : " + std::to_string(GetParam().number) + " ");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoadErrorNamesFailureTest,
    ::testing::Values(TableFailure{"DriveNotReady", {{"ERRORS.DAT", kDiskNotReady}}, {}, 71},
                      TableFailure{"AccessDenied", {{"ERRORS.DAT", kPathFileAccessError}}, {}, 75},
                      TableFailure{
                          "MediaErrorWhileReading", {}, {{"ERRORS.DAT", kDiskMediaError}}, 72}),
    [](const auto& test_case) { return test_case.param.label; });

// The ERRORS.DAT that the build lays out next to the program.
TEST(ShippedErrorTableTest, HoldsFortyThreeRecordsNamingEveryServiceError) {
  // ERRORS.DAT as laid out in the build tree's run folder, read as raw bytes.
  std::ifstream in(std::string(KORVEX_BINARY_DIR) + "/run/ERRORS.DAT", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream bytes;
  bytes << in.rdbuf();
  // 43 × 33 = 1419 bytes: exactly 43 whole records with no partial tail.
  EXPECT_EQ(bytes.str().size(), 43u * 33u);

  TestMachine m;
  m.file_system.files["ERRORS.DAT"] = bytes.str();
  LoadErrorNames(m.program);
  const std::map<int, std::string> service_errors = {
      {24, "Device timeout"},         {25, "Device fault"},     {27, "Out of paper"},
      {53, "File not found"},         {57, "Device I/O error"}, {68, "Device unavailable"},
      {70, "Permission denied"},      {71, "Disk not ready"},   {72, "Disk-media error"},
      {75, "Path/File access error"}, {76, "Path not found"}};
  for (const auto& [number, name] : service_errors) {
    EXPECT_EQ(m.program.error_names[static_cast<std::size_t>(number)], Padded(name)) << number;
  }
  // 43 non-empty entries from 43 records means every number was distinct and inside the table.
  int filled = 0;
  for (const std::string& entry : m.program.error_names) filled += entry.empty() ? 0 : 1;
  EXPECT_EQ(filled, 43) << "43 distinct numbers from 0 to 76";
}

}  // namespace
}  // namespace korvex
