// The printer font: found through fontconfig and checked for every code page 437 glyph.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace korvex {

// Releases cairo's objects, so that the PDF code holds each as an owned
// value (unique_ptr) and a throw leaks none.
struct CairoRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};

inline constexpr const char* kDefaultPrinterFont = "DejaVu Sans Mono";

// A font face with a glyph for each printable code page 437 character.
class PrinterFont {
 public:
  // The family named by KORVEX_FONT (`family`; nullptr or "" for DejaVu
  // Sans Mono). Throws std::runtime_error with a message for the user when
  // the family is not installed, lacks a glyph or is not monospaced.
  explicit PrinterFont(const char* family);
  PrinterFont(const PrinterFont&) = delete;
  PrinterFont& operator=(const PrinterFont&) = delete;

  cairo_font_face_t* face() const { return face_.get(); }
  const std::string& family() const { return family_; }
  const std::string& file() const { return file_; }

 private:
  std::unique_ptr<cairo_font_face_t, CairoRelease> face_;
  std::string family_;
  std::string file_;
};

// The printable characters of code page 437: 32 to 126 and 128 to 255.
bool IsPrintableCp437(std::uint8_t code);

}  // namespace korvex
