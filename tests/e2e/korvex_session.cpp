// Starting korvex in a pseudo-terminal in a fresh run folder.
#include "korvex_session.h"

#include <cstdlib>
#include <stdexcept>

namespace korvex::e2e {
namespace {

// Settings of ours that the program inherits: where programs are found and
// how the sanitizers report.
constexpr const char* kInherited[] = {"PATH",         "ASAN_OPTIONS", "UBSAN_OPTIONS",
                                      "LSAN_OPTIONS", "TERMINFO",     "TERMINFO_DIRS"};

}  // namespace

KorvexSession::KorvexSession(KorvexOptions options) : options_(std::move(options)) {
  for (const std::string& name : options_.data_files) {
    folder_.CopyIn(std::filesystem::path(KORVEX_RUN_DIR) / name);
  }
}

std::vector<std::string> KorvexSession::Environment() const {
  std::map<std::string, std::optional<std::string>> variables;
  for (const char* name : kInherited) {
    if (const char* value = std::getenv(name)) variables[name] = value;
  }
  variables["TERM"] = "xterm-256color";
  variables["LANG"] = "C.UTF-8";
  variables["LC_ALL"] = "C.UTF-8";
  variables["HOME"] = folder_.path().string();
  variables["KORVEX_PRINTER"] = printer_path().string();
  // No print spooler of the machine is ever asked: only a test's private
  // one, named by the test.
  variables["CUPS_SERVER"] = (folder_ / "no-spooler.sock").string();
  for (const auto& [name, value] : options_.environment) variables[name] = value;
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

Terminal& KorvexSession::Start() {
  if (terminal_) throw std::logic_error("korvex already started in this session");
  PtyLaunch launch;
  launch.argv = options_.launcher;
  launch.argv.push_back(KORVEX_BINARY);
  launch.argv.insert(launch.argv.end(), options_.arguments.begin(), options_.arguments.end());
  launch.environment = Environment();
  launch.directory = folder_.path().string();
  launch.columns = options_.columns;
  launch.rows = options_.rows;
  terminal_ = std::make_unique<Terminal>(launch);
  terminal_->AnswerPalette(options_.palette);
  return *terminal_;
}

}  // namespace korvex::e2e
