// Tests of paper sizes by name and of where the grid sits on the paper.
#include "platform/pdf/paper_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/page_geometry.h"

namespace korvex {
namespace {

constexpr double kMillimetre = 72.0 / 25.4;

// The names the program knew before it asked the print system, and more
// that the print system knows, with their sizes; any case.
TEST(PaperSizeTest, NamesGiveTheirPaperInAnyCase) {
  struct Case {
    const char* name;
    double width;  // points
    double height;
  };
  const Case cases[] = {
      {"a3", 297 * kMillimetre, 420 * kMillimetre},
      {"A4", 210 * kMillimetre, 297 * kMillimetre},
      {"a5", 148 * kMillimetre, 210 * kMillimetre},
      {"a6", 105 * kMillimetre, 148 * kMillimetre},
      {"b4", 250 * kMillimetre, 353 * kMillimetre},
      {"B5", 176 * kMillimetre, 250 * kMillimetre},
      {"jisb4", 257 * kMillimetre, 364 * kMillimetre},
      {"JISB5", 182 * kMillimetre, 257 * kMillimetre},
      {"letter", 612, 792},
      {"Legal", 612, 1008},
      {"executive", 522, 756},
      {"statement", 396, 612},
      {"tabloid", 792, 1224},
      {"11x17", 792, 1224},
      {"a0", 841 * kMillimetre, 1189 * kMillimetre},
      {"c5", 162 * kMillimetre, 229 * kMillimetre},
      {"iso-a4", 210 * kMillimetre, 297 * kMillimetre},
      {"na_ledger_11x17in", 792, 1224},
      {"custom_card_100x150mm", 100 * kMillimetre, 150 * kMillimetre},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto paper = PaperNamed(c.name);
    ASSERT_TRUE(paper.has_value());
    EXPECT_NEAR(paper->width, c.width, 0.01);
    EXPECT_NEAR(paper->height, c.height, 0.01);
  }
}

TEST(PaperSizeTest, NamesOfNoSizeGiveNothing) {
  for (const char* name : {"", "bogus", "foolscap-ish", "a4 ", "iso_", "custom_x_0x297mm"}) {
    EXPECT_FALSE(PaperNamed(name).has_value()) << name;
  }
}

// The words of the text that lists the paper names, with each range such
// as "a0 to a10" spelt out.
std::vector<std::string> ListedNames(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (const char ch : std::string(text) + " ") {
    if (ch == ' ' || ch == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  std::vector<std::string> names;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (i + 2 < words.size() && words[i + 1] == "to") {
      const std::size_t digits = w.find_first_of("0123456789");
      const std::string stem = w.substr(0, digits);
      const int first = std::stoi(w.substr(digits));
      const int last = std::stoi(words[i + 2].substr(stem.size()));
      for (int n = first; n <= last; ++n) names.push_back(stem + std::to_string(n));
      i += 2;
    } else {
      names.push_back(w);
    }
  }
  return names;
}

TEST(PaperSizeTest, EveryNameTheMessageListsIsAPaperSize) {
  const std::vector<std::string> names = ListedNames(kPaperNamesAccepted);
  EXPECT_GT(names.size(), 40u) << kPaperNamesAccepted;
  const std::vector<std::string> filler = {"or", "a", "PWG", "media", "name", "such", "as"};
  for (const std::string& name : names) {
    if (std::find(filler.begin(), filler.end(), name) != filler.end()) continue;
    EXPECT_TRUE(PaperNamed(name).has_value()) << name;
  }
}

// Every side keeps at least 6 mm, the grid is centred, and it is scaled
// down only as far as the tighter direction needs.
TEST(PageGeometryTest, CentresTheGridAndScalesItDownOnlyAsNeeded) {
  const double grid_width = 80 * kCellWidth;
  const double grid_height = 66 * kCellHeight;
  const double least = 6 * kMillimetre;
  struct Case {
    const char* paper;
    double scale;
  };
  const std::vector<Case> cases = {
      {"letter", (792 - 2 * least) / grid_height},           // 11 inches: height is tight
      {"a4", (210 * kMillimetre - 2 * least) / grid_width},  // 8.27 inches: width is tight
      {"a3", 1.0},                                           // room to spare: full size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    const PaperSize paper = *PaperNamed(c.paper);
    const GridPlacement place = PlaceGrid(paper);
    EXPECT_NEAR(place.scale, c.scale, 1e-9);
    const double right = paper.width - place.left - grid_width * place.scale;
    const double bottom = paper.height - place.top - grid_height * place.scale;
    EXPECT_NEAR(place.left, right, 1e-9);
    EXPECT_NEAR(place.top, bottom, 1e-9);
    EXPECT_GE(std::min(place.left, place.top), least - 1e-9);
  }
}

}  // namespace
}  // namespace korvex
