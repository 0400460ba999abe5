// Start-up and the main menu loop.
#include "shell/main_menu.h"

#include "errors/error_names.h"
#include "errors/handlers.h"
#include "manual/manual.h"
#include "orderform/order_form.h"
#include "screen/keys.h"
#include "screen/panels.h"
#include "screen/primitives.h"
#include "shell/display_detection.h"
#include "app/program.h"

namespace korvex {
namespace {

constexpr KeyCode kManualKey = 'M';
constexpr KeyCode kOrderFormKey = 'O';
constexpr KeyCode kHelpKey = 'H';
constexpr KeyCode kExitKey = 'X';

void DrawHelpInNormalColours(Program& program) {
  const ColourScheme& c = program.colours;
  DrawHelpPanel(program, c.panel_foreground, c.panel_background, c.key_foreground);
}

// The panel that matches help_shown, then the whole menu bar.
void RedrawAfterPrintJob(Program& program) {
  if (program.help_shown) {
    DrawHelpInNormalColours(program);
  } else {
    DrawTitlePanel(program);
  }
  DrawMenuBar(program);
}

void ShowHelp(Program& program) {
  if (program.help_shown) return ErrorTone(program);
  DrawHelpInNormalColours(program);
  DrawHelpHotLetter(program, program.colours.bar_foreground);
  program.help_shown = true;
}

void RemoveHelp(Program& program) {
  if (!program.help_shown) return ErrorTone(program);
  const int background = program.colours.screen_background;
  DrawHelpPanel(program, background, background, background);
  DrawTitlePanel(program);
  DrawHelpHotLetter(program, program.colours.key_foreground);
  program.help_shown = false;
}

}  // namespace

void MainMenu(Program& program) {
  DrawMenuBar(program);
  DrawTitlePanel(program);
  program.help_shown = false;
  for (;;) {
    ArmErrorHandler(program, GeneralErrorHandler);
    switch (ReadKeyCode(program)) {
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
      case kExitKey:
        return;
      default:
        ErrorTone(program);
        break;
    }
  }
}

void RunProgram(Program& program) {
  LoadErrorNames(program);
  SplitCommandLine(program.command_line, program.command_tail);
  DetectDisplay(program);
  ChooseColourScheme(program);
  program.console.SetColours(program.colours.text_foreground, program.colours.screen_background);
  program.console.ClearScreen();
  if (!program.colour_display) BrightnessCheck(program);
  MainMenu(program);
  ResetScreen(program);
  program.trap.EndProgram(0);
}

}  // namespace korvex
