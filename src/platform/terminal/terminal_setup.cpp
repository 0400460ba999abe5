// Settings for the screen writer and key decoder from the terminal and environment.
#include "platform/terminal/terminal_setup.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "app/settings.h"

namespace korvex {
namespace {

constexpr KeyTime kDefaultEscapeDelay{25};
constexpr long kLongestEscapeDelay = 10000;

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

}  // namespace

ColourSettings ColourSettingsFromEnvironment() {
  const auto variable = [](SettingName name) {
    const char* value = ReadSetting(name);
    return std::string(value != nullptr ? value : "");
  };
  return {!variable("NO_COLOR").empty(), variable("COLORTERM"), variable("KORVEX_COLOURS")};
}

ColourDepth DepthFor(const TerminalCaps& caps, const ColourSettings& settings) {
  if (settings.no_colour) return ColourDepth::kNone;
  if (settings.chosen == "16") return ColourDepth::kSixteen;
  if (settings.chosen == "256") return ColourDepth::k256;
  if (settings.chosen == "direct") return ColourDepth::kDirect;
  if (caps.colours < 8) return ColourDepth::kNone;
  const bool direct = settings.colour_term == "truecolor" || settings.colour_term == "24bit";
  if (direct || caps.direct_colour) return ColourDepth::kDirect;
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

KeyDecoder::Options DecoderOptionsFor(const TerminalCaps& caps, const char* escape_delay) {
  KeyDecoder::Options options;
  options.utf8 = caps.utf8;
  if (!caps.utf8) options.single_byte = LocaleDecode;
  options.escape_delay = EscapeDelay(escape_delay);
  options.extra_sequences = caps.key_sequences;
  return options;
}

KeyTime EscapeDelay(const char* setting) {
  if (setting == nullptr || setting[0] == '\0') return kDefaultEscapeDelay;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(setting, &end, 10);
  if (errno != 0 || *end != '\0' || value < 0 || value > kLongestEscapeDelay) {
    return kDefaultEscapeDelay;
  }
  return KeyTime(value);
}

}  // namespace korvex
