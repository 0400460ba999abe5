// Reading a large text file line by line through the file service: the
// speed, and how much memory reading takes beyond its longest line.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/error_trap.h"
#include "platform/files.h"
#include "platform/os/posix_file_system.h"

namespace {

namespace fs = std::filesystem;
using namespace korvex;

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A file of `megabytes` MiB of 79-character CR LF lines.
fs::path MakeTextFile(int megabytes) {
  const fs::path path = fs::temp_directory_path() / ("korvex-bench-" + std::to_string(getpid()));
  std::ofstream out(path, std::ios::binary);
  const std::string line = std::string(79, 'x') + "\r\n";
  for (long written = 0; written < megabytes * 1024L * 1024L; written += 81) out << line;
  return path;
}

void BM_ReadLargeFileLineByLine(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  const fs::path path = MakeTextFile(megabytes);
  ErrorTrap trap;
  PosixFileSystem file_system;
  Files files(file_system, trap);
  const long peak_before = PeakResidentKiB();
  long lines = 0;
  for (auto _ : state) {
    files.OpenForReading(1, path.string());
    while (!files.AtEndOfFile(1)) {
      benchmark::DoNotOptimize(files.ReadLine(1));
      ++lines;
    }
    files.CloseFile(1);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * megabytes * 1024 * 1024);
  state.counters["lines"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
  state.counters["peak_growth_KiB"] = static_cast<double>(PeakResidentKiB() - peak_before);
  fs::remove(path);
}
BENCHMARK(BM_ReadLargeFileLineByLine)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
