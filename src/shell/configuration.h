// The program's configuration: every setting read and checked once, at start.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/pdf/paper_size.h"
#include "platform/terminal/terminal_setup.h"
#include "shell/printer_destination.h"

namespace korvex {

// The settings' values as the environment gives them; nullptr for an
// unset one. An empty value counts as unset.
struct SettingValues {
  const char* printer = nullptr;            // KORVEX_PRINTER
  const char* printer_timeout = nullptr;    // KORVEX_PRINTER_TIMEOUT
  const char* paper = nullptr;              // KORVEX_PAPER
  const char* papersize = nullptr;          // PAPERSIZE
  const char* paperconf = nullptr;          // PAPERCONF
  const char* font = nullptr;               // KORVEX_FONT
  const char* source_date_epoch = nullptr;  // SOURCE_DATE_EPOCH
  const char* cups_format = nullptr;        // KORVEX_CUPS_FORMAT
  const char* print_options = nullptr;      // KORVEX_PRINT_OPTIONS
  const char* temporary_folder = nullptr;   // TMPDIR
  const char* term = nullptr;               // TERM
  const char* colours = nullptr;            // KORVEX_COLOURS
  const char* colour_term = nullptr;        // COLORTERM
  const char* no_colour = nullptr;          // NO_COLOR
  const char* escape_delay = nullptr;       // ESCDELAY
  // The system's paper file, read when no setting names the paper.
  std::string system_paper_file = "/etc/papersize";
};

// The values of this process's environment.
SettingValues SettingValuesFromEnvironment();

// What the settings say, each part as the code that uses it takes it.
struct Configuration {
  std::string printer;  // KORVEX_PRINTER; "" for the default printer
  // The printer's time-out, a spooler job's format and folder, and the
  // font, paper and date of PDF output. The font is found at start when
  // KORVEX_FONT names one or the printer is a PDF file; otherwise it is
  // left null, for the default font to be found when a spooler job first
  // needs it.
  DestinationSetup destination;
  std::string term;
  ColourSettings colours;
  KeyTime escape_delay = kDefaultEscapeDelay;
};

// A setting whose value cannot be used; what() is the one line the user is
// told, naming the setting, its value (quoted) and what it takes.
class SettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks every setting and makes the configuration; throws SettingError
// (or std::runtime_error from the font lookup) for the first value that
// cannot be used. `creator` names the program in PDF output.
Configuration CheckSettings(const SettingValues& values, std::string creator);

// The parts of CheckSettings, each taking a set, non-empty value; nothing
// for a value that is not accepted.

// Seconds, fractions allowed, above 0; more than kPrinterTimeout gives it.
std::optional<std::chrono::milliseconds> ParsePrinterTimeout(std::string_view value);
// "pdf" or "raw", in any case.
std::optional<SpoolFormat> ParseSpoolFormat(std::string_view value);
// "16", "256" or "direct".
std::optional<ColourDepth> ParseColours(std::string_view value);
// Whole milliseconds from 0 to 10000.
std::optional<KeyTime> ParseEscapeDelay(std::string_view value);
// Whole seconds since 1970 up to the end of the year 9999, as the UTC date
// "YYYY-MM-DDTHH:MM:SSZ".
std::optional<std::string> ParseSourceDate(std::string_view value);

// The largest paper file read (PAPERCONF, /etc/papersize).
inline constexpr std::size_t kLargestPaperFile = 64 * 1024;

}  // namespace korvex
