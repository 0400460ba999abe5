// The order-form job run by the real program in a terminal: the form
// printed to a file, and the main menu afterwards.
#include <string>

#include "job_fixtures.h"
#include "korvex_session.h"
#include "top_level_screen.h"

namespace korvex::e2e {
namespace {

TEST(OrderFormJobTest, PrintsTheFormToAFilePrinterAndComesBackToTheMenu) {
  for (const char* kind : {"L", "O"}) {
    SCOPED_TRACE(std::string("printer kind ") + kind);
    KorvexSession session;
    Terminal& t = session.Start();
    ASSERT_TRUE(WaitForMainMenu(t));
    ASSERT_TRUE(ChoosePrint(t, "O", kind));
    ASSERT_TRUE(t.WaitUntil([&] { return ShowsMenuAgain(t); })) << t.ScreenText();
    EXPECT_TRUE(TitleScreen(kColourScheme).Matches(t));
    EXPECT_EQ(RenderedPrint(session.PrinterOutput()), OrderFormGolden(kind));
    EXPECT_TRUE(ExitFromMenu(t));
  }
}

}  // namespace
}  // namespace korvex::e2e
