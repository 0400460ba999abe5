// Reading every setting once at start and checking it into the configuration.
#include "shell/configuration.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sstream>

#include "app/settings.h"
#include "platform/ipp/ipp_client.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/spooler/spooler_options.h"
#include "platform/text.h"

namespace korvex {
namespace {

constexpr std::int64_t kLastSourceDate = 253402300799;  // 9999-12-31T23:59:59Z
constexpr long kLongestEscapeDelay = 10000;

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

std::string TextOf(const char* value) { return IsSet(value) ? value : ""; }

// A setting and its value as a message names them.
std::string SettingIs(std::string_view name, std::string_view value) {
  return std::string(name) + "=" + Quoted(value);
}

// The one line that refuses a value; `source` names where it came from.
[[noreturn]] void Refuse(std::string_view source, std::string_view what,
                         std::string_view accepted) {
  throw SettingError(std::string(source) + " " + std::string(what) + "; " + std::string(accepted));
}

// The value of a set setting as its parser takes it, refused with
// `accepted` when the parser takes nothing from it.
template <typename Parser>
auto Checked(std::string_view name, const char* value, Parser parse, std::string_view accepted)
    -> decltype(parse(std::string_view())) {
  if (!IsSet(value)) return {};
  auto parsed = parse(std::string_view(value));
  if (!parsed) Refuse(SettingIs(name, value), "is not accepted", accepted);
  return parsed;
}

template <typename Number>
std::optional<Number> WholeNumber(std::string_view value) {
  Number number{};
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

// The paper a name stands for; `source` names where the name came from
// for the message that refuses it: the setting that holds it, or the file
// whose first word it is.
PaperSize PaperFrom(std::string_view name, const std::string& source, bool from_file) {
  if (auto paper = PaperNamed(name)) return *paper;
  Refuse(source,
         from_file ? "says " + Quoted(name) + ", which is not a paper size" : "is not a paper size",
         "use " + std::string(kPaperNamesAccepted));
}

// The text of a small regular file, read without waiting: a FIFO, a device
// or a file of more than kLargestPaperFile bytes is refused, and so is a
// file that cannot be opened, except a missing one when `missing_is_empty`.
// `source` names the file for the message that refuses it.
std::string ReadPaperFile(const std::string& source, const std::string& path,
                          bool missing_is_empty) {
  const std::string accepted = "name a file whose first word is the paper size";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT && missing_is_empty) return {};
    Refuse(source, std::string("cannot be read (") + std::strerror(error) + ")", accepted);
  }
  struct stat status {};
  std::string text;
  bool fits = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<std::uint64_t>(status.st_size) <= kLargestPaperFile;
  if (fits) {
    text.resize(kLargestPaperFile + 1);
    const ssize_t got = ::read(fd, text.data(), text.size());
    fits = got >= 0 && static_cast<std::size_t>(got) <= kLargestPaperFile;
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  if (!fits) {
    Refuse(source,
           "is not a regular file of at most " + std::to_string(kLargestPaperFile / 1024) + " KB",
           accepted);
  }
  return text;
}

// The first word of a paper file's text, skipping comment lines; "" when
// it names nothing.
std::string FirstWordOf(const std::string& text) {
  std::istringstream lines(text);
  std::string word;
  while (lines >> word) {
    if (!word.starts_with('#')) return word;
    std::string rest;
    std::getline(lines, rest);
  }
  return {};
}

// The paper to print on: a non-empty KORVEX_PAPER wins; otherwise a
// non-empty PAPERSIZE, else the first word of the file PAPERCONF names,
// else the first word of the system's paper file, else letter. The source
// that decides is checked; those it overrides are not read.
PaperSize ChoosePaper(const SettingValues& values) {
  if (IsSet(values.paper)) {
    return PaperFrom(values.paper, SettingIs("KORVEX_PAPER", values.paper), false);
  }
  if (IsSet(values.papersize)) {
    return PaperFrom(values.papersize, SettingIs("PAPERSIZE", values.papersize), false);
  }
  if (IsSet(values.paperconf)) {
    const std::string source = SettingIs("PAPERCONF", values.paperconf);
    const std::string word = FirstWordOf(ReadPaperFile(source, values.paperconf, false));
    if (!word.empty()) return PaperFrom(word, source, true);
  }
  const std::string source = Quoted(values.system_paper_file);
  const std::string word = FirstWordOf(ReadPaperFile(source, values.system_paper_file, true));
  if (!word.empty()) return PaperFrom(word, source, true);
  return *PaperNamed("letter");
}

// The PDF font is looked for at start when it is named or a PDF file is
// the printer; the default font for a spooler's PDF jobs is found when a
// job first needs it.
std::shared_ptr<const PrinterFont> ChooseFont(const SettingValues& values) {
  if (!IsSet(values.font) && !NamesPdfFile(TextOf(values.printer))) return nullptr;
  return std::make_shared<const PrinterFont>(values.font);
}

// The folder where a job's copy or document is held: TMPDIR when it names a
// folder the program can make files in, else /tmp, as the C library's
// temporary files do. A TMPDIR that is missing, a file or read-only would
// otherwise make every job that needs a held copy fail.
std::string TemporaryFolder(const char* value) {
  constexpr const char* kFallback = "/tmp";
  if (!IsSet(value)) return kFallback;
  struct stat info {};
  if (::stat(value, &info) != 0 || !S_ISDIR(info.st_mode) || ::access(value, W_OK | X_OK) != 0) {
    return kFallback;
  }
  return value;
}

}  // namespace

SettingValues SettingValuesFromEnvironment() {
  SettingValues values;
  values.printer = ReadSetting("KORVEX_PRINTER");
  values.printer_timeout = ReadSetting("KORVEX_PRINTER_TIMEOUT");
  values.paper = ReadSetting("KORVEX_PAPER");
  values.papersize = ReadSetting("PAPERSIZE");
  values.paperconf = ReadSetting("PAPERCONF");
  values.font = ReadSetting("KORVEX_FONT");
  values.source_date_epoch = ReadSetting("SOURCE_DATE_EPOCH");
  values.cups_format = ReadSetting("KORVEX_CUPS_FORMAT");
  values.print_options = ReadSetting("KORVEX_PRINT_OPTIONS");
  values.temporary_folder = ReadSetting("TMPDIR");
  values.term = ReadSetting("TERM");
  values.colours = ReadSetting("KORVEX_COLOURS");
  values.colour_term = ReadSetting("COLORTERM");
  values.no_colour = ReadSetting("NO_COLOR");
  values.escape_delay = ReadSetting("ESCDELAY");
  return values;
}

std::optional<std::chrono::milliseconds> ParsePrinterTimeout(std::string_view value) {
  double seconds = 0;
  const auto [end, error] =
      std::from_chars(value.data(), value.data() + value.size(), seconds, std::chars_format::fixed);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) ||
      seconds <= 0) {
    return std::nullopt;
  }
  const double limit = std::chrono::duration<double>(kPrinterTimeout).count();
  const double milliseconds = std::ceil(std::min(seconds, limit) * 1000);
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(milliseconds));
}

std::optional<SpoolFormat> ParseSpoolFormat(std::string_view value) {
  const std::string text(value);
  if (::strcasecmp(text.c_str(), "raw") == 0) return SpoolFormat::kRaw;
  if (::strcasecmp(text.c_str(), "pdf") == 0) return SpoolFormat::kPdf;
  return std::nullopt;
}

std::optional<ColourDepth> ParseColours(std::string_view value) {
  if (value == "16") return ColourDepth::kSixteen;
  if (value == "256") return ColourDepth::k256;
  if (value == "direct") return ColourDepth::kDirect;
  return std::nullopt;
}

std::optional<KeyTime> ParseEscapeDelay(std::string_view value) {
  const auto milliseconds = WholeNumber<long>(value);
  if (!milliseconds || *milliseconds < 0 || *milliseconds > kLongestEscapeDelay) {
    return std::nullopt;
  }
  return KeyTime(*milliseconds);
}

std::optional<std::string> ParseSourceDate(std::string_view value) {
  const auto seconds = WholeNumber<std::int64_t>(value);
  if (!seconds || *seconds < 0 || *seconds > kLastSourceDate) return std::nullopt;
  const auto time = static_cast<std::time_t>(*seconds);
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr) return std::nullopt;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

Configuration CheckSettings(const SettingValues& values, std::string creator) {
  Configuration config;
  config.printer = TextOf(values.printer);
  if (NamesIppPrinter(config.printer) && !ParseIppAddress(config.printer)) {
    Refuse(SettingIs("KORVEX_PRINTER", config.printer), "is not accepted",
           "a network printer is ipp://HOST[:PORT]/PATH or ipps://HOST[:PORT]/PATH");
  }
  DestinationSetup& destination = config.destination;
  destination.timeout =
      Checked("KORVEX_PRINTER_TIMEOUT", values.printer_timeout, ParsePrinterTimeout,
              "use a number of seconds above 0, such as 5 or 0.5 (at most 30 take effect)")
          .value_or(kPrinterTimeout);
  SpoolSetup& spool = destination.spool;
  spool.format =
      Checked("KORVEX_CUPS_FORMAT", values.cups_format, ParseSpoolFormat, "use pdf or raw");
  spool.options = Checked("KORVEX_PRINT_OPTIONS", values.print_options, ParseJobOptions,
                          "use NAME=VALUE options as lp -o takes them, such as "
                          "sides=two-sided-long-edge copies=2 (copies from 1 to 9999; the "
                          "format is KORVEX_CUPS_FORMAT's)")
                      .value_or(JobOptions{});
  config.colours.chosen =
      Checked("KORVEX_COLOURS", values.colours, ParseColours, "use 16, 256 or direct");
  config.escape_delay = Checked("ESCDELAY", values.escape_delay, ParseEscapeDelay,
                                "use a whole number of milliseconds from 0 to 10000")
                            .value_or(kDefaultEscapeDelay);
  spool.pdf.creation_date =
      Checked("SOURCE_DATE_EPOCH", values.source_date_epoch, ParseSourceDate,
              "use a whole number of seconds since 1970 from 0 to 253402300799")
          .value_or("");
  spool.pdf.paper = ChoosePaper(values);
  spool.pdf.font = ChooseFont(values);
  spool.pdf.creator = std::move(creator);
  spool.temporary_folder = TemporaryFolder(values.temporary_folder);
  config.term = TextOf(values.term);
  config.colours.no_colour = IsSet(values.no_colour);
  config.colours.colour_term = TextOf(values.colour_term);
  config.colours.terminal_type = config.term;
  return config;
}

}  // namespace korvex
