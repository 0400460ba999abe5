// Start-up and the main menu loop.
#include "shell/main_menu.h"

#include "app/program.h"
#include "errors/error_names.h"
#include "errors/handlers.h"
#include "manual/manual.h"
#include "orderform/order_form.h"
#include "screen/keys.h"
#include "screen/panels.h"
#include "screen/primitives.h"
#include "shell/display_detection.h"

namespace korvex {
namespace {

// The menu's keys; H and F1 share one action, and Esc takes the help panel away.
constexpr KeyCode kManualKey = 'M';
constexpr KeyCode kOrderFormKey = 'O';
constexpr KeyCode kHelpKey = 'H';
constexpr KeyCode kExitKey = 'X';

// The help panel in the scheme's panel and key colours; RemoveHelp draws the same panel in the
// screen background alone to blank it.
void DrawHelpInNormalColours(Program& program) {
  const ColourScheme& c = program.colours;
  DrawHelpPanel(program.console, c.panel_foreground, c.panel_background, c.key_foreground);
}

// The panel that matches help_shown, then the whole menu bar.
void RedrawAfterPrintJob(Program& program) {
  // Called after PrintManual or PrintOrderForm; help_shown is left as it was, so the help panel
  // comes back when it was up before the job.
  if (program.help_shown) {
    DrawHelpInNormalColours(program);
  } else {
    DrawTitlePanel(program.console, program.colours);
  }
  DrawMenuBar(program.console, program.colours, program.help_shown);
}

void ShowHelp(Program& program) {
  // H or F1 while help is already up only sounds the error tone; nothing is redrawn and help_shown
  // stays true.
  if (program.help_shown) return ErrorTone(program.speaker);
  DrawHelpInNormalColours(program);
  // The bar's hot letter H takes the bar foreground while help shows, and goes back to
  // key_foreground in RemoveHelp.
  DrawHelpHotLetter(program.console, program.colours, program.colours.bar_foreground);
  program.help_shown = true;
}

void RemoveHelp(Program& program) {
  if (!program.help_shown) return ErrorTone(program.speaker);
  const PcColour background = program.colours.screen_background;
  // Foreground, background and key colour all equal to the screen background blank the panel; the
  // title panel is then drawn.
  DrawHelpPanel(program.console, background, background, background);
  DrawTitlePanel(program.console, program.colours);
  DrawHelpHotLetter(program.console, program.colours, program.colours.key_foreground);
  program.help_shown = false;
}

}  // namespace

void MainMenu(Program& program) {
  DrawMenuBar(program.console, program.colours, program.help_shown);
  DrawTitlePanel(program.console, program.colours);
  // The title panel, not the help panel, is on screen now, so the flag is made to match it.
  program.help_shown = false;
  for (;;) {
    // Armed again before each key is read, so each menu action starts under the general error
    // handler, whatever an earlier action armed.
    ArmErrorHandler(program, GeneralErrorHandler);
    switch (ReadKeyCode(program.keys())) {
      case kManualKey:
        PrintManual(program);
        RedrawAfterPrintJob(program);
        break;
      case kOrderFormKey:
        PrintOrderForm(program);
        RedrawAfterPrintJob(program);
        break;
      case kHelpKey:
      case kF1Key:
        ShowHelp(program);
        break;
      case kEscKey:
        RemoveHelp(program);
        break;
      // X is the only way out of the loop; RunProgram then resets the screen and ends the run.
      case kExitKey:
        return;
      // Any other key gives the error tone, as do Esc with no help shown and H with help shown.
      default:
        ErrorTone(program.speaker);
        break;
    }
  }
}

void RunProgram(Program& program) {
  // The error names are loaded first; the colour scheme can be chosen only after DetectDisplay has
  // set colour_display.
  LoadErrorNames(program);
  SplitCommandLine(program.command_line, program.command_tail);
  DetectDisplay(program);
  program.colours = ChooseColourScheme(program.colour_display);
  program.console.SetColours(program.colours.text_foreground, program.colours.screen_background);
  program.console.ClearScreen();
  // BrightnessCheck runs only on a display without colour, after the screen is cleared in the
  // scheme's colours and before the menu.
  if (!program.colour_display) BrightnessCheck(program);
  MainMenu(program);
  ResetScreen(program.console);
  // Does not return: the ProgramEnd it throws is caught by RunOnTerminal, which takes its status.
  program.trap.EndProgram(kEndedByUser);
}

}  // namespace korvex
