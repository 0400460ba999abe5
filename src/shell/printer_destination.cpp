// Choosing the printer device from KORVEX_PRINTER, and the printer timeout.
#include "shell/printer_destination.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "platform/pdf/pdf_printer.h"
#include "platform/spooler/spooler_printer.h"

namespace korvex {
namespace {

constexpr std::string_view kSpoolerPrefix = "cups:";

// The default printer: the parallel port's device when there is one, else
// the spooler's default destination. The choice is made afresh at each
// job's first step, so a printer plugged in between jobs is found.
class DefaultPrinter : public PrinterDevice {
 public:
  DefaultPrinter(std::string device_path, std::chrono::milliseconds timeout,
                 const char* format_setting, Clock& clock, std::vector<std::string> data_files)
      : device_path_(std::move(device_path)),
        timeout_(timeout),
        clock_(clock),
        format_setting_(format_setting != nullptr ? format_setting : ""),
        data_files_(std::move(data_files)) {}

  void Write(std::string_view bytes) override {
    if (current_ == nullptr) current_ = &Choose();
    current_->Write(bytes);
  }
  void Retry(std::string_view bytes) override {
    if (current_ == nullptr) current_ = &Choose();
    current_->Retry(bytes);
  }
  void Flush() override {
    if (current_ != nullptr) current_->Flush();
  }
  void Release() override {
    if (current_ != nullptr) current_->Release();
    if (current_ != nullptr) released_by_ = current_;
    current_ = nullptr;
  }
  std::string ReleasedTo() const override {
    return released_by_ != nullptr ? released_by_->ReleasedTo() : std::string();
  }
  bool Abort() override {
    const bool kept = current_ == nullptr || current_->Abort();
    current_ = nullptr;
    return kept;
  }
  void Close() noexcept override {
    if (current_ != nullptr) current_->Close();
    current_ = nullptr;
  }
  void NameJob(std::string_view title) override {
    title_ = title;
    if (spooler_) spooler_->NameJob(title);
  }
  void SetWaitHook(std::function<void()> hook) override {
    if (current_ != nullptr) current_->SetWaitHook(std::move(hook));
  }

 private:
  PrinterDevice& Choose() {
    struct stat status {};
    if (::stat(device_path_.c_str(), &status) == 0) {
      if (!port_) port_ = MakePathPrinter(device_path_, timeout_, clock_, data_files_);
      return *port_;
    }
    if (!spooler_) {
      spooler_ = MakeSpoolerPrinter("", timeout_, format_setting_.c_str(), clock_);
      spooler_->NameJob(title_);
    }
    return *spooler_;
  }

  std::string device_path_;
  std::chrono::milliseconds timeout_;
  Clock& clock_;
  std::string format_setting_;
  std::vector<std::string> data_files_;
  std::string title_;
  std::unique_ptr<PrinterDevice> port_;
  std::unique_ptr<PrinterDevice> spooler_;
  PrinterDevice* current_ = nullptr;
  PrinterDevice* released_by_ = nullptr;  // the device of the last released job
};

}  // namespace

std::unique_ptr<PrinterDevice> MakeDefaultPrinter(std::string device_path,
                                                  std::chrono::milliseconds timeout,
                                                  const char* format_setting, Clock& clock,
                                                  std::vector<std::string> data_files) {
  return std::make_unique<DefaultPrinter>(std::move(device_path), timeout, format_setting, clock,
                                          std::move(data_files));
}

std::chrono::milliseconds PrinterTimeout(const char* setting) {
  if (setting == nullptr || *setting == '\0') return kPrinterTimeout;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  if (*end != '\0' || !std::isfinite(seconds) || seconds <= 0) return kPrinterTimeout;
  const double limit = std::chrono::duration<double>(kPrinterTimeout).count();
  const double milliseconds = std::ceil(std::min(seconds, limit) * 1000);
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(milliseconds));
}

std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting,
                                                      std::chrono::milliseconds timeout,
                                                      Clock& clock,
                                                      std::vector<std::string> data_files) {
  const char* format = ReadSetting("KORVEX_CUPS_FORMAT");
  if (setting.empty()) {
    return MakeDefaultPrinter(std::string(kDefaultPrinter), timeout, format, clock,
                              std::move(data_files));
  }
  if (setting.starts_with(kSpoolerPrefix)) {
    return MakeSpoolerPrinter(std::string(setting.substr(kSpoolerPrefix.size())), timeout, format,
                              clock);
  }
  if (setting.starts_with('|')) {
    return MakeCommandPrinter(std::string(setting.substr(1)), timeout, clock);
  }
  if (NamesPdfFile(setting)) return MakePdfPrinter(std::string(setting), PdfSetupFromEnvironment());
  return MakePathPrinter(std::string(setting), timeout, clock, std::move(data_files));
}

std::unique_ptr<PrinterDevice> MakePrinterDestination(std::string_view setting, Clock& clock,
                                                      std::vector<std::string> data_files) {
  return MakePrinterDestination(setting, PrinterTimeout(ReadSetting("KORVEX_PRINTER_TIMEOUT")),
                                clock, std::move(data_files));
}

}  // namespace korvex
