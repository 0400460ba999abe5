// TempFolder: a fresh folder removed with its contents.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace korvex::e2e {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Writes `bytes` to the file `name` in the folder, replacing it.
  void WriteFile(std::string_view name, std::string_view bytes) const;
  // The file's bytes; empty when it does not exist.
  std::string ReadFile(std::string_view name) const;
  bool Exists(std::string_view name) const;
  void Remove(std::string_view name) const;
  // Copies the file at `source` into the folder under the same name.
  void CopyIn(const std::filesystem::path& source) const;

 private:
  std::filesystem::path path_;
};

}  // namespace korvex::e2e
