// Making and removing temporary folders.
#include "temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace korvex::e2e {

TempFolder::TempFolder() {
  // mkdtemp replaces the trailing six X characters in place, so the pattern has to live in a
  // writable std::string and not a temporary; a failure is reported with the errno that mkdtemp
  // set.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvex-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  // path_ is set only after mkdtemp succeeds, so an object that exists always names a folder that
  // was made.
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // remove_all's error_code overload is used so that the destructor never throws, even when the
  // folder is already gone.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after the write, so failing to open and failing to write both
  // throw.
  if (!out) throw std::runtime_error("cannot write " + (path_ / name).string());
}

std::string TempFolder::ReadFile(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  // A file that cannot be opened leaves the stream failed, its iterator equals the end iterator at
  // once, and the result is empty.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempFolder::Exists(std::string_view name) const {
  return std::filesystem::exists(path_ / name);
}

void TempFolder::Remove(std::string_view name) const { std::filesystem::remove(path_ / name); }

void TempFolder::CopyIn(const std::filesystem::path& source) const {
  // overwrite_existing lets a second copy of the same file name replace the first.
  std::filesystem::copy_file(source, path_ / source.filename(),
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace korvex::e2e
