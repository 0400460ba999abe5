// Renders a raw print file (what the file printer gets) as one PDF job and
// reports the pages per second and the peak resident memory.
//
//   pdf_bench <raw print file> <output.pdf> [paper]
//
// The file is read in chunks and sent step by step, one printed line at a
// time, as the printer service sends it; the figures cover the line-printer
// model, the renderer and the writing of the file. The resident memory
// after the font is loaded is reported beside the peak, so that what the
// pages themselves cost shows.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/pdf/pdf_printer.h"
#include "shell/configuration.h"

namespace {

using BenchClock = std::chrono::steady_clock;

long PeakResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sends `data` line by line (each step up to and including its LF, a form
// feed alone); returns what is left of an unfinished line.
std::string SendSteps(korvex::PrinterDevice& device, std::string data) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\n' || data[i] == '\f') {
      device.Write(std::string_view(data).substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  return data.substr(start);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvex;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: pdf_bench <raw print file> <output.pdf> [paper]\n");
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  // The font, paper and date as the program takes them from the settings.
  PdfSetup setup = CheckSettings(SettingValuesFromEnvironment(), "KORVEX").destination.spool.pdf;
  if (!setup.font) setup.font = std::make_shared<const PrinterFont>(nullptr);
  if (argc == 4) setup.paper = *PaperNamed(argv[3]);
  auto device = MakePdfPrinter(argv[2], setup);
  const long baseline_kb = PeakResidentKb();

  const auto start = BenchClock::now();
  const double cpu_start = CpuSeconds();
  std::string rest;
  std::string chunk(1 << 16, '\0');
  while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
         input.gcount() > 0) {
    rest = SendSteps(*device, rest + chunk.substr(0, static_cast<std::size_t>(input.gcount())));
  }
  if (!rest.empty()) device->Write(rest);
  try {
    device->Release();
  } catch (const DeviceError& error) {
    std::fprintf(stderr, "the PDF could not be written: error %d\n", error.number());
    return 1;
  }
  const std::chrono::duration<double> elapsed = BenchClock::now() - start;
  const double cpu = CpuSeconds() - cpu_start;

  // The page count as the file has it.
  const std::string count_command =
      std::string("pdfinfo '") + argv[2] + "' | sed -n 's/^Pages: *//p'";
  long pages = -1;
  if (FILE* pipe = ::popen(count_command.c_str(), "r")) {
    if (std::fscanf(pipe, "%ld", &pages) != 1) pages = -1;
    ::pclose(pipe);
  }
  std::printf(
      "paper=%s pages=%ld seconds=%.3f cpu_seconds=%.3f pages_per_second=%.0f "
      "pages_per_cpu_second=%.0f rss_before_kb=%ld peak_rss_kb=%ld\n",
      setup.paper.name.c_str(), pages, elapsed.count(), cpu,
      static_cast<double>(pages) / elapsed.count(), static_cast<double>(pages) / cpu, baseline_kb,
      PeakResidentKb());
  return 0;
}
