// The printer font: found through fontconfig and checked for every code page 437 glyph.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>

namespace korvex {

inline constexpr const char* kDefaultPrinterFont = "DejaVu Sans Mono";

// A font face with a glyph for each printable code page 437 character.
class PrinterFont {
 public:
  // The family named by KORVEX_FONT (`family`; nullptr or "" for DejaVu
  // Sans Mono). Throws std::runtime_error with a message for the user when
  // the family is not installed, lacks a glyph or is not monospaced.
  explicit PrinterFont(const char* family);
  ~PrinterFont();
  PrinterFont(const PrinterFont&) = delete;
  PrinterFont& operator=(const PrinterFont&) = delete;

  cairo_font_face_t* face() const { return face_; }
  const std::string& family() const { return family_; }
  const std::string& file() const { return file_; }

 private:
  cairo_font_face_t* face_ = nullptr;
  std::string family_;
  std::string file_;
};

// The printable characters of code page 437: 32 to 126 and 128 to 255.
bool IsPrintableCp437(std::uint8_t code);

}  // namespace korvex
