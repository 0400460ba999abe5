// The environment variables KORVEX reads: the one table of settings and the only way to read them.
#pragma once

#include <array>
#include <string_view>

namespace korvex {

// Who looks a setting up in the environment.
enum class SettingReader {
  kKorvex,  // the program's own code, through ReadSetting
  kLibcups  // the spooler's client library, on the program's behalf
};

struct Setting {
  std::string_view name;
  SettingReader reader;
  // One sentence for --help: what it does and its default.
  std::string_view summary;
};

// Every environment variable whose value changes what KORVEX does, in the
// order --help and the manual page list them. The C library's locale
// variables (LANG, LC_ALL, LC_CTYPE) and terminfo's own (TERMINFO) are the
// system's, not the program's, and are not listed.
inline constexpr std::array kSettings = {
    Setting{"KORVEX_PRINTER", SettingReader::kKorvex,
            "where printed output goes: a device or file, NAME.pdf, |command, cups:QUEUE "
            "or ipp://... (see above)"},
    Setting{"KORVEX_PRINTER_TIMEOUT", SettingReader::kKorvex,
            "seconds a printer may make no progress before a device timeout (default 30; "
            "it can only be shortened)"},
    Setting{"KORVEX_PAPER", SettingReader::kKorvex,
            "paper size of PDF output: a4, letter, legal, a3, a5, ... (default: the "
            "system's, else letter)"},
    Setting{"PAPERSIZE", SettingReader::kKorvex,
            "the system's paper size, used when KORVEX_PAPER is unset"},
    Setting{"PAPERCONF", SettingReader::kKorvex,
            "a file whose first word is the paper size, used when PAPERSIZE is unset (else "
            "/etc/papersize)"},
    Setting{"KORVEX_FONT", SettingReader::kKorvex,
            "font family of PDF output; it must have every code page 437 character "
            "(default DejaVu Sans Mono)"},
    Setting{"SOURCE_DATE_EPOCH", SettingReader::kKorvex,
            "seconds since 1970 to record as the creation date of PDF output (default: now)"},
    Setting{"KORVEX_CUPS_FORMAT", SettingReader::kKorvex,
            "pdf or raw: what a spooler queue is sent (default raw for a raw queue, else pdf)"},
    Setting{"KORVEX_PRINT_OPTIONS", SettingReader::kKorvex,
            "options of every spooler job, as lp -o takes them (copies=2 sides=...)"},
    Setting{"CUPS_SERVER", SettingReader::kLibcups,
            "the print server that cups: destinations are on (default: this machine's)"},
    Setting{"LPDEST", SettingReader::kLibcups,
            "the spooler's default destination for cups: and an unset KORVEX_PRINTER"},
    Setting{"PRINTER", SettingReader::kLibcups,
            "the spooler's default destination when LPDEST is unset"},
    Setting{"TMPDIR", SettingReader::kKorvex,
            "folder where a job is held until it is sent (default /tmp, also used when "
            "TMPDIR cannot hold files)"},
    Setting{"TERM", SettingReader::kKorvex,
            "the terminal's type, looked up in terminfo: cursor, colours and keys"},
    Setting{"KORVEX_COLOURS", SettingReader::kKorvex,
            "16, 256 or direct: how colours are sent to the terminal (default: what it "
            "says it has)"},
    Setting{"COLORTERM", SettingReader::kKorvex,
            "truecolor or 24bit: the terminal shows direct (24-bit) colour"},
    Setting{"NO_COLOR", SettingReader::kKorvex,
            "when set and not empty, the monochrome colour scheme"},
    Setting{"ESCDELAY", SettingReader::kKorvex,
            "milliseconds to wait for the rest of a key's escape sequence (default 25)"},
};

// True when `name` is in the table and read by the program's own code.
consteval bool IsKorvexSetting(std::string_view name) {
  for (const Setting& setting : kSettings) {
    if (setting.name == name) return setting.reader == SettingReader::kKorvex;
  }
  return false;
}

// The name of a setting, checked when the program is compiled: a name that
// is not in kSettings (or that only libcups reads) does not compile.
class SettingName {
 public:
  // Not explicit: a setting's name is written as a plain literal.
  consteval SettingName(const char* name) : name_(name) {
    if (!IsKorvexSetting(name)) throw "not a setting of kSettings read by KORVEX";
  }
  const char* c_str() const { return name_; }

 private:
  const char* name_;
};

// The setting's value from the environment, or nullptr when it is unset.
const char* ReadSetting(SettingName name);

}  // namespace korvex
