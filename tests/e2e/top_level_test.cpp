// The top-level screen in a real terminal: help shown and removed, and the
// monochrome scheme with its brightness check.
#include <string>

#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

bool ShowsTitleScreen(const Terminal& t) { return ShowsMenuBar(t) && ShowsTitlePanel(t); }

TEST(HelpTest, HelpKeysShowTheHelpPanelAndEscBringsBackTheTitle) {
  // F1 arrives as the terminal's escape sequence, not as a single character.
  const std::string help_keys[] = {"H", "h", std::string(keys::kF1)};
  for (const std::string& key : help_keys) {
    SCOPED_TRACE(Visible(key));
    KorvexSession session;
    Terminal& t = session.Start();
    // An ASSERT inside the loop ends the whole test, so later keys are not tried once one fails.
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
    t.SendKeys(key);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();
    EXPECT_TRUE(HelpScreen(kColourScheme).Matches(t));
    t.SendKeys(keys::kEsc);
    // The title panel's row 12 lies inside the help panel, so both checks together mean the panel
    // has really been replaced, not half redrawn.
    ASSERT_TRUE(t.WaitUntil([&] { return !ShowsHelpPanel(t) && ShowsTitlePanel(t); }))
        << t.ScreenText();
    EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
    t.SendKeys("X");
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  }
}

TEST(HelpTest, HelpKeysWhileHelpIsShownChangeNothing) {
  KorvexSession session;
  Terminal& t = session.Start();
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
  t.SendKeys("H");
  ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();
  for (std::string_view key : {std::string_view("H"), keys::kF1, std::string_view("q")}) {
    // The bell count before the key lets the wait below see a new bell.
    const int bells = t.screen().bells();
    t.SendKeys(key);
    // Not asserted: a key that rings no bell simply waits the full 2 seconds.
    t.WaitUntil([&] { return t.screen().bells() > bells; }, Duration{2000});
    // Gives any redraw caused by the key time to arrive before the screen is compared.
    t.WaitForQuiet(Duration{300});
    EXPECT_TRUE(HelpScreen(kColourScheme).Matches(t)) << Visible(key);
  }
  // X ends the run from the help screen too.
  t.SendKeys("x");
  EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  // The cleared screen is black, compared after allowing for the lines that scrolled up while
  // exiting.
  EXPECT_TRUE(ClearedScreen(0).MatchesScrolledUp(t, t.screen().scrolled_lines()));
}

TEST(MonochromeTest, BrightnessCheckComesFirstThenTheMonochromeScreens) {
  struct Case {
    const char* name;
    KorvexOptions options;
    Rendering rendering;
  };
  // Where colours may not be used (NO_COLOR, terminals without colours),
  // bright text shows bold and inverse text in reverse video.
  const Case cases[] = {
      {"option M", KorvexOptions().Arguments({"M"}), Rendering::kColours},
      {"option /m", KorvexOptions().Arguments({"/m"}), Rendering::kColours},
      {"NO_COLOR", KorvexOptions().Set("NO_COLOR", "1"), Rendering::kAttributes},
      {"vt100", KorvexOptions().Set("TERM", "vt100"), Rendering::kAttributes},
      {"xterm-mono", KorvexOptions().Set("TERM", "xterm-mono"), Rendering::kAttributes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KorvexSession session(c.options);
    Terminal& t = session.Start();
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsBrightnessCheck(t); })) << t.ScreenText();
    EXPECT_TRUE(BrightnessCheckScreen().Matches(t, c.rendering));
    EXPECT_FALSE(ShowsMenuBar(t));
    // Only Enter goes on.
    t.SendKeys("x");
    t.WaitForQuiet(Duration{300});
    EXPECT_TRUE(ShowsBrightnessCheck(t));
    t.SendKeys(keys::kEnter);
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsTitleScreen(t); })) << t.ScreenText();
    // Every case ends up in the monochrome scheme, including those chosen by the environment
    // rather than by an argument.
    EXPECT_TRUE(TitleScreen(kMonochromeScheme).Matches(t, c.rendering));
    t.SendKeys("h");
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsHelpPanel(t); })) << t.ScreenText();
    EXPECT_TRUE(HelpScreen(kMonochromeScheme).Matches(t, c.rendering));
    t.SendKeys("X");
    EXPECT_EQ(t.WaitForExit(), ProcessEnd::Exited(0));
  }
}

}  // namespace
}  // namespace korvex::e2e
