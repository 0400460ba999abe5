// Settings for the screen writer and key decoder from the terminal and environment.
#include "platform/terminal/terminal_setup.h"

#include <climits>
#include <cwchar>
#include <string>
#include <string_view>

namespace korvex {
namespace {

// The locale's bytes for a code point; "" when its character set has none.
std::string LocaleEncode(char32_t code_point) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(code_point), &state);
  if (length == static_cast<std::size_t>(-1)) return {};
  return std::string(bytes, length);
}

std::optional<char32_t> LocaleDecode(unsigned char byte) {
  const std::wint_t wide = std::btowc(byte);
  if (wide == WEOF) return std::nullopt;
  return static_cast<char32_t>(wide);
}

// GNU screen (TERM screen, screen-256color, screen.xterm-256color and the
// like) passes COLORTERM on from the terminal around it but shows 24-bit
// colour sequences in the default colours.
bool DropsDirectColour(std::string_view terminal_type) {
  return terminal_type == "screen" || terminal_type.starts_with("screen.") ||
         terminal_type.starts_with("screen-");
}

}  // namespace

ColourDepth DepthFor(const TerminalCaps& caps, const ColourSettings& settings) {
  if (settings.no_colour) return ColourDepth::kNone;
  if (settings.chosen) return *settings.chosen;
  if (caps.colours < 8) return ColourDepth::kNone;
  if (caps.direct_colour) return ColourDepth::kDirect;
  const bool outer_direct = settings.colour_term == "truecolor" || settings.colour_term == "24bit";
  // COLORTERM is set by the terminal around a multiplexer; a terminal that
  // takes 24-bit colour takes the 256-colour palette, and so does GNU screen
  // inside it.
  if (outer_direct) {
    return DropsDirectColour(settings.terminal_type) ? ColourDepth::k256 : ColourDepth::kDirect;
  }
  if (caps.colours >= 256) return ColourDepth::k256;
  return caps.colours < 16 ? ColourDepth::kEight : ColourDepth::kSixteen;
}

WriterOptions WriterOptionsFor(const TerminalCaps& caps, ColourDepth depth) {
  WriterOptions options;
  options.depth = depth;
  GlyphOptions glyphs;
  glyphs.utf8 = caps.utf8;
  if (!caps.utf8) {
    glyphs.locale_encode = LocaleEncode;
    glyphs.line_drawing_pairs = caps.line_drawing_pairs;
    options.enter_line_drawing = caps.enter_line_drawing;
    options.exit_line_drawing = caps.exit_line_drawing;
  }
  options.glyphs = MakeGlyphTable(glyphs);
  return options;
}

KeyDecoder::Options DecoderOptionsFor(const TerminalCaps& caps, KeyTime escape_delay) {
  KeyDecoder::Options options;
  options.utf8 = caps.utf8;
  if (!caps.utf8) options.single_byte = LocaleDecode;
  options.escape_delay = escape_delay;
  options.extra_sequences = caps.key_sequences;
  return options;
}

}  // namespace korvex
