// The texts of the error screens. The program's and the product's names are
// written as pieces of their own where a screen shows them on their own.
#include <string>

#include "errors/error_screens.h"
#include "product/product.h"

namespace korvex {
namespace {

// Each name is held as a std::string so it can be a piece of its own or be joined with "+" to the
// text next to it, and a joined name is written in the same console write as that text.
const std::string kProgram(kProgramName);
const std::string kFamily(kFamilyName);
const std::string kEdition(kEditionName);
// The three printer screens share this cause, so their status boxes read the same.
const std::string kPrinterOff = "Printer off, off line or out of paper";

}  // namespace

const ErrorScreen& WrongDisketteScreen() {
  // Built on the first call and kept for the rest of the run, so every call returns the same
  // object. The lines start on row 5, and last_row 7 also blanks the row where the later pieces of
  // the second line start when they do not fit the rest of row 6.
  static const ErrorScreen screen{
      "Wrong diskette in drive",
      {
          {"The file MANUAL.DAT should have been found in the current directory.  If you"},
          {"have inserted another diskette into the drive since starting ", kProgram,
           ", remove it,", "insert the " + kFamily, kEdition, " diskette and press <"},
      },
      7};
  return screen;
}

const ErrorScreen& DriveDoorScreen() {
  // One line on row 5, so last_row is 5 and only that row is blanked after Esc.
  static const ErrorScreen screen{"Diskette not inserted properly or drive door open",
                                  {{"Insert diskette properly or close drive door, then press <"}},
                                  5};
  return screen;
}

const ErrorScreen& ManualPrinterFaultScreen() {
  // Three lines on rows 5 to 7; last_row 7 blanks them all.
  static const ErrorScreen screen{
      kPrinterOff,
      {
          {"Manual may not print completely if paper ran out during printing.  Check printed"},
          {"output.  You may need to abort when printing resumes.  Attend to printer, then"},
          {"press <"},
      },
      7};
  return screen;
}

const ErrorScreen& OrderFormPrinterFaultScreen() {
  static const ErrorScreen screen{kPrinterOff, {{"Attend to printer, then press <"}}, 5};
  return screen;
}

const ErrorScreen& WrongDirectoryScreen() {
  // last_row stays 0: the program ends after this screen, so no rows are blanked.
  static const ErrorScreen screen{
      "Attempt to run " + kProgram + " from the wrong directory",
      {
          {kProgram, " couldn't find ERRORS.DAT in the current directory."},
          {"Use DOS to change the default directory to the one where the " + kFamily, kEdition},
          {"files are stored, and then try running the program again."},
      }};
  return screen;
}

const ErrorScreen& ManualOutOfPaperScreen() {
  static const ErrorScreen screen{
      "Printer out of paper",
      {
          {kProgram, " aborts if printer runs out of paper during printing of manual."},
          {"Reload paper and run ", kProgram, " again to print manual."},
      }};
  return screen;
}

const ErrorScreen& OrderFormStoppedScreen() {
  // A single line of three pieces; when the last piece does not fit the rest of the row, it starts
  // on the next one.
  static const ErrorScreen screen{
      kPrinterOff,
      {{kProgram, " aborts if printer is switched off or paper runs out during printing of",
        "order form.  Attend to printer and run KORVEX again."}}};
  return screen;
}

}  // namespace korvex
