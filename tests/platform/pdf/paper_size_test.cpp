// Tests of the paper choice and of where the grid sits on the paper.
#include "platform/pdf/paper_size.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pdf/page_geometry.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

constexpr double kMillimetre = 72.0 / 25.4;

class PaperFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("korvex_paper_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path folder_;
};

struct ChoiceCase {
  const char* what;
  const char* korvex_paper;
  const char* papersize;
  std::string paperconf_text;  // "" for PAPERCONF unset
  std::string system_text;     // "" for no /etc/papersize
  std::string paper;
};

TEST_F(PaperFiles, ChoosesThePaperInOrderOfPrecedence) {
  const std::vector<ChoiceCase> cases = {
      {"KORVEX_PAPER wins over everything", "A4", "legal", "a5\n", "a3\n", "a4"},
      {"an empty KORVEX_PAPER is not set", "", "legal", "", "a3\n", "legal"},
      {"PAPERSIZE before PAPERCONF", nullptr, "Letter", "a5\n", "", "letter"},
      {"an empty PAPERSIZE is not set", nullptr, "", "a5\n", "a3\n", "a5"},
      {"the first word of PAPERCONF's file", nullptr, nullptr, "# paper\nexecutive legal\n", "a3\n",
       "executive"},
      {"the system file when nothing else says", nullptr, nullptr, "", "# comment\nb5\n", "b5"},
      {"letter when nobody says", nullptr, nullptr, "", "", "letter"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    PaperSources sources;
    sources.korvex_paper = c.korvex_paper;
    sources.papersize = c.papersize;
    const std::string paperconf =
        c.paperconf_text.empty() ? "" : File("paperconf", c.paperconf_text);
    sources.paperconf = c.paperconf_text.empty() ? nullptr : paperconf.c_str();
    sources.system_file =
        c.system_text.empty() ? (folder_ / "none").string() : File("papersize", c.system_text);
    EXPECT_EQ(ChoosePaper(sources).name, c.paper);
  }
}

TEST_F(PaperFiles, AnUnknownNameIsAnErrorThatSaysWhereItCameFrom) {
  PaperSources sources;
  sources.papersize = "foolscap-ish";
  try {
    ChoosePaper(sources);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("foolscap-ish"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("PAPERSIZE"), std::string::npos) << error.what();
  }
}

TEST(PaperSizeTest, KnowsTheCommonSizes) {
  EXPECT_NEAR(PaperNamed("a4")->width, 210 * kMillimetre, 0.01);
  EXPECT_NEAR(PaperNamed("A4")->height, 297 * kMillimetre, 0.01);
  EXPECT_EQ(PaperNamed("letter")->width, 612);
  EXPECT_EQ(PaperNamed("Legal")->height, 1008);
  EXPECT_FALSE(PaperNamed("").has_value());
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
