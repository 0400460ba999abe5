// Choosing the printer device from KORVEX_PRINTER, and the printer timeout.
#include "shell/printer_destination.h"

#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "app/program.h"
#include "platform/ipp/ipp_printer.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/spooler/spooler_printer.h"
#include "printjob/login_panel.h"

namespace korvex {
namespace {

// MakePrinterDestination strips exactly this many characters, so "CUPS:office" gives the queue
// "office" and "cups:" alone gives an empty queue name, the same name Choose uses for the
// spooler's default destination.
constexpr std::string_view kSpoolerPrefix = "cups:";

// The setting names a spooler queue: it starts with the scheme, in any
// case, as ".pdf" ends a PDF file's name in any case.
bool NamesSpoolerQueue(std::string_view setting) {
  // The size check comes first, so strncasecmp never reads past a setting shorter than the prefix,
  // such as "cup".
  return setting.size() >= kSpoolerPrefix.size() &&
         ::strncasecmp(setting.data(), kSpoolerPrefix.data(), kSpoolerPrefix.size()) == 0;
}

// The default printer: the parallel port's device when there is one, else
// the spooler's default destination. The choice is made afresh at each
// job's first step, so a printer plugged in between jobs is found.
class DefaultPrinter : public PrinterDevice {
 public:
  DefaultPrinter(std::string device_path, std::chrono::milliseconds timeout, SpoolSetup setup,
                 Clock& clock, std::vector<std::string> data_files)
      : device_path_(std::move(device_path)),
        timeout_(timeout),
        clock_(clock),
        spool_setup_(std::move(setup)),
        data_files_(std::move(data_files)) {}

  void Write(std::string_view bytes) override {
    // The device is chosen at a job's first Write or Retry and kept in current_ until Release,
    // Abort or Close clears it, so every step of one job goes to the same device.
    if (current_ == nullptr) current_ = &Choose();
    current_->Write(bytes);
  }
  void Retry(std::string_view bytes) override {
    if (current_ == nullptr) current_ = &Choose();
    current_->Retry(bytes);
  }
  void Flush() override {
    // A Flush before any write has no device to reach and does nothing.
    if (current_ != nullptr) current_->Flush();
  }
  void Release() override {
    if (current_ != nullptr) current_->Release();
    // released_by_ keeps the device of the last released job so ReleasedTo can still answer after
    // current_ is cleared; a Release with no device chosen keeps the earlier one.
    if (current_ != nullptr) released_by_ = current_;
    current_ = nullptr;
  }
  std::string ReleasedTo() const override {
    return released_by_ != nullptr ? released_by_->ReleasedTo() : std::string();
  }
  std::vector<std::string> ClosingNotes() const override {
    return spooler_ ? spooler_->ClosingNotes() : std::vector<std::string>();
  }
  bool Abort() override {
    // With no device chosen nothing was written, and Abort answers true.
    const bool kept = current_ == nullptr || current_->Abort();
    current_ = nullptr;
    return kept;
  }
  void Close() noexcept override {
    if (current_ != nullptr) current_->Close();
    // Close, like Release and Abort, clears current_, so the next Write chooses a device afresh.
    current_ = nullptr;
  }
  void NameJob(std::string_view title) override {
    // The titles are kept so a spooler made later in Choose gets them; a spooler already made gets
    // them at once.
    title_ = title;
    if (spooler_) spooler_->NameJob(title);
  }
  void TitleDocument(std::string_view title) override {
    document_title_ = title;
    if (spooler_) spooler_->TitleDocument(title);
  }
  void SetWaitHook(std::function<void()> hook) override {
    // The hook reaches only a device already chosen for the job in progress; with none chosen it
    // is dropped.
    if (current_ != nullptr) current_->SetWaitHook(std::move(hook));
  }
  std::optional<HandedJob> HandedJobState() const override {
    return current_ != nullptr ? current_->HandedJobState() : std::nullopt;
  }
  std::string LeaveJob() noexcept override {
    return current_ != nullptr ? current_->LeaveJob() : std::string();
  }
  JobPause HoldJob() override {
    // With no device chosen no job has been handed, and kNotHanded says so.
    return current_ != nullptr ? current_->HoldJob() : JobPause::kNotHanded;
  }
  void ResumeJob() override {
    if (current_ != nullptr) current_->ResumeJob();
  }

 private:
  PrinterDevice& Choose() {
    struct stat status {};
    // Any file at the path, of whatever kind, picks the port; when stat fails for any reason the
    // spooler is used. Example: with /dev/lp0 absent, the job goes to the spooler's default
    // destination.
    if (::stat(device_path_.c_str(), &status) == 0) {
      // Each device is made once and kept for later jobs; only which of the two a job uses is
      // decided afresh.
      if (!port_) port_ = MakePathPrinter(device_path_, timeout_, clock_, data_files_);
      return *port_;
    }
    if (!spooler_) {
      spooler_ = MakeSpoolerPrinter("", timeout_, spool_setup_, clock_);
      // The titles set before the spooler existed are handed to it now.
      spooler_->NameJob(title_);
      spooler_->TitleDocument(document_title_);
    }
    return *spooler_;
  }

  std::string device_path_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  SpoolSetup spool_setup_;
  std::vector<std::string> data_files_;
  std::string title_;
  std::string document_title_;
  std::unique_ptr<PrinterDevice> port_;
  std::unique_ptr<PrinterDevice> spooler_;
  PrinterDevice* current_ = nullptr;
  PrinterDevice* released_by_ = nullptr;  // the device of the last released job
};

// A PDF file's set-up: the default font when none was chosen.
PdfSetup PdfFileSetup(const DestinationSetup& setup) {
  PdfSetup pdf = setup.spool.pdf;
  // A font that was set is kept; only a missing one is replaced, by a PrinterFont built from
  // nullptr.
  if (!pdf.font) pdf.font = std::make_shared<const PrinterFont>(nullptr);
  return pdf;
}

}  // namespace

bool LoginPanelAsker::AskPassword(const LoginQuestion& question, std::string& password) {
  // With no program attached the question is refused by returning false, and nothing is asked.
  return program_ != nullptr && AskPasswordOnPanel(*program_, question, password);
}

std::unique_ptr<PrinterDevice> MakeDefaultPrinter(std::string device_path,
                                                  std::chrono::milliseconds timeout,
                                                  SpoolSetup setup, Clock& clock,
                                                  std::vector<std::string> data_files) {
  return std::make_unique<DefaultPrinter>(std::move(device_path), timeout, std::move(setup), clock,
                                          std::move(data_files));
}

std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting,
                                                      const DestinationSetup& setup, Clock& clock) {
  // The tests run in this order and the first match wins: "|x.pdf" is a command and "cups:a.pdf" a
  // spooler queue, not PDF files.
  if (setting.empty()) {
    return MakeDefaultPrinter(std::string(kDefaultPrinter), setup.timeout, setup.spool, clock,
                              setup.data_files);
  }
  if (NamesSpoolerQueue(setting)) {
    return MakeSpoolerPrinter(std::string(setting.substr(kSpoolerPrefix.size())), setup.timeout,
                              setup.spool, clock);
  }
  if (NamesIppPrinter(setting)) {
    // The address was checked at start; one without a host reaches no
    // printer (68).
    IppAddress unreachable;
    unreachable.uri = setting;
    // When parsing fails, the raw setting is kept as the uri of an otherwise default address, so
    // the failure shows when the printer is first reached, not here.
    IppAddress address = ParseIppAddress(setting).value_or(unreachable);
    return MakeIppPrinter(std::move(address), setup.timeout, setup.spool.pdf,
                          setup.spool.temporary_folder, clock, setup.spool.login);
  }
  if (setting.starts_with('|')) {
    // Everything after the bar is the command: "|lp -d office" runs "lp -d office".
    return MakeCommandPrinter(std::string(setting.substr(1)), setup.timeout,
                              setup.spool.temporary_folder, clock);
  }
  if (NamesPdfFile(setting)) return MakePdfPrinter(std::string(setting), PdfFileSetup(setup));
  // Anything else is taken as a path, such as "/dev/usb/lp1", a FIFO or a plain file.
  return MakePathPrinter(std::string(setting), setup.timeout, clock, setup.data_files);
}

}  // namespace korvex
