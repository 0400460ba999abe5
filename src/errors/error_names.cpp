// Loading the error-name table from the 33-byte records of ERRORS.DAT.
#include "errors/error_names.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "errors/handlers.h"
#include "app/program.h"

namespace korvex {
namespace {

constexpr int kTableFile = 1;
// A record: the error number (16-bit signed, little-endian), then the name.
constexpr int kRecordLength = 33;
constexpr std::size_t kNameOffset = 2;
constexpr std::size_t kNameLength = 31;
constexpr int kRecordsRead = 43;

std::int16_t RecordNumber(const std::string& record) {
  const auto low = static_cast<unsigned char>(record[0]);
  const auto high = static_cast<unsigned char>(record[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// Stores the record's name under its number; a number outside the table
// has no entry and the record is skipped.
void StoreErrorName(ErrorNames& names, const std::string& record) {
  const std::int16_t number = RecordNumber(record);
  if (number < 0 || number >= kErrorNameCount) return;
  names[static_cast<std::size_t>(number)] = record.substr(kNameOffset, kNameLength);
}

}  // namespace

void LoadErrorNames(Program& program) {
  Files& files = program.files;
  ArmErrorHandler(program, ErrorTableHandler);
  // Opening for records would create a missing file; the probe makes a
  // missing table fail here instead.
  files.OpenForReading(kTableFile, kErrorTableFileName);
  files.CloseFile(kTableFile);
  files.OpenForRecords(kTableFile, kErrorTableFileName, kRecordLength);
  std::string record;
  for (int n = 1; n <= kRecordsRead; ++n) {
    record = files.ReadRecord(kTableFile, n);
    record.resize(kRecordLength, '\0');
    StoreErrorName(program.error_names, record);
  }
  files.CloseFile(kTableFile);
  ArmErrorHandler(program, GeneralErrorHandler);
}

}  // namespace korvex
