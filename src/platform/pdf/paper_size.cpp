// Paper sizes by name, looked up in libcups's media table.
#include "platform/pdf/paper_size.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace korvex {
namespace {

// libcups gives sizes in hundredths of a millimetre.
constexpr double kPointsPerHundredthMillimetre = 72.0 / 2540.0;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return lower;
}

// The name as the media table's PPD names spell it: "Statement", "A4".
std::string Capitalised(std::string name) {
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// The media table's entry for a lower-case name: a PWG name, an IPP name,
// a common ISO or North American name without its IPP prefix (a4 for
// iso-a4, letter for na-letter, jisb4 for jis-b4), else a PPD name.
const pwg_media_t* MediaFor(const std::string& name) {
  if (const pwg_media_t* media = pwgMediaForPWG(name.c_str())) return media;
  if (const pwg_media_t* media = pwgMediaForLegacy(name.c_str())) return media;
  for (const char* prefix : {"iso-", "na-"}) {
    if (const pwg_media_t* media = pwgMediaForLegacy((prefix + name).c_str())) return media;
  }
  if (name.starts_with("jis") && !name.starts_with("jis-")) {
    if (const pwg_media_t* media = pwgMediaForLegacy(("jis-" + name.substr(3)).c_str())) {
      return media;
    }
  }
  return pwgMediaForPPD(Capitalised(name).c_str());
}

}  // namespace

std::optional<PaperSize> PaperNamed(std::string_view name) {
  const std::string wanted = Lower(name);
  if (wanted.empty()) return std::nullopt;
  const pwg_media_t* media = MediaFor(wanted);
  if (media == nullptr || media->width <= 0 || media->length <= 0) return std::nullopt;
  return PaperSize{wanted, media->width * kPointsPerHundredthMillimetre,
                   media->length * kPointsPerHundredthMillimetre};
}

}  // namespace korvex
