// Tests of the --printers listing: its lines, its quoting and its sentences.
#include "shell/printer_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

using End = Search::End;

// In these cases a space keeps text plain only when blanks_allowed is true, while control bytes,
// quotes, backslashes, bytes that are not valid UTF-8 and even a well-formed two-byte sequence
// make the whole text double-quoted, with each such byte written as \xNN; the empty text becomes
// "".
TEST(PrinterListTest, OutsideTextIsPlainOnlyWhenItReadsExactly) {
  struct Case {
    std::string text;
    bool blanks_allowed;
    std::string shown;
  };
  const Case cases[] = {
      {"cups:office", false, "cups:office"},
      {"cups:Büro/entwurf", false, "cups:Büro/entwurf"},
      {"ipp://printer.local:631/ipp/print", false, "ipp://printer.local:631/ipp/print"},
      {"HP LaserJet 4", true, "HP LaserJet 4"},
      {"cups:two words", false, "\"cups:two words\""},
      {"cups:evil\x1b[2J", false, "\"cups:evil\\x1b[2J\""},
      {"Model\x1b]0;title\x07", true, "\"Model\\x1b]0;title\\x07\""},
      {"Maker \"Best\"", true, "\"Maker \\\"Best\\\"\""},
      {"back\\slash", true, "\"back\\\\slash\""},
      {"bad\xff", true, "\"bad\\xff\""},
      {"c1\xc2\x9b", true, "\"c1\\xc2\\x9b\""},
      {"", true, "\"\""},
  };
  for (const Case& c : cases) {
    // Streaming c.text after the check names the failing case in the test output.
    EXPECT_EQ(ListedText(c.text, c.blanks_allowed), c.shown) << c.text;
  }
}

// Wraps printers as a search that ended with an answer, so tests can write just the found list.
Search Answered(std::vector<ListedPrinter> printers) {
  return {End::kAnswered, std::move(printers)};
}

// Spooler entries come before network ones, and each name is padded to the longest name plus two
// spaces; a printer with an empty model is listed as its bare name, with no trailing padding.
TEST(PrinterListTest, ListsSpoolerDestinationsThenNetworkPrintersInOneColumn) {
  FoundPrinters found;
  found.spooler = Answered({{"cups:office", "Generic PDF Printer"},
                            {"cups:office/draft", "Generic PDF Printer"},
                            {"cups:raw", ""}});
  found.network = Answered({{"ipps://printer.local:631/ipp/print", "Korvex Test Model"}});
  const Listing listing = MakeListing(found, ListingBounds{});
  const std::vector<std::string> expected = {
      "cups:office                         Generic PDF Printer",
      "cups:office/draft                   Generic PDF Printer",
      "cups:raw",
      "ipps://printer.local:631/ipp/print  Korvex Test Model",
  };
  EXPECT_EQ(listing.lines, expected);
  EXPECT_TRUE(listing.notes.empty());
}

// The padding counts the quoted form: `"cups:a\x07"` is 12 characters, so "cups:b" (6) gets 6 + 2
// = 8 spaces, and the model is quoted on the same terms.
TEST(PrinterListTest, QuotedNamesTakeTheirQuotedWidth) {
  FoundPrinters found;
  found.spooler = Answered({{"cups:a\x07", "Maker\x1b"}, {"cups:b", "Plain"}});
  found.network = {End::kNoAnswer, {}};
  const std::vector<std::string> expected = {
      "\"cups:a\\x07\"  \"Maker\\x1b\"",
      "cups:b        Plain",
  };
  EXPECT_EQ(MakeListing(found, ListingBounds{}).lines, expected);
}

// With no printer from either search, the one line says, for each search in turn, whether it
// answered empty, got no answer or ran late. The "5 s" comes from a default ListingBounds, and
// notes stay empty.
TEST(PrinterListTest, NothingFoundIsOneSentenceSayingWhatEachSearchMet) {
  struct Case {
    End spooler;
    End network;
    std::string sentence;
  };
  const Case cases[] = {
      {End::kAnswered, End::kAnswered,
       "No printers found: the print spooler has no destinations, DNS-SD found no IPP printers."},
      {End::kNoAnswer, End::kNoAnswer,
       "No printers found: no print spooler answers, no DNS-SD daemon answers."},
      {End::kLate, End::kAnswered,
       "No printers found: the print spooler did not answer within 5 s, DNS-SD found no IPP "
       "printers."},
      {End::kNoAnswer, End::kLate,
       "No printers found: no print spooler answers, the DNS-SD search was not over within 5 s."},
  };
  for (const Case& c : cases) {
    // The braces fill FoundPrinters with the spooler search first and the network search second,
    // both with no printers.
    const Listing listing = MakeListing({{c.spooler, {}}, {c.network, {}}}, ListingBounds{});
    EXPECT_EQ(listing.lines, std::vector<std::string>{c.sentence});
    EXPECT_TRUE(listing.notes.empty());
  }
}

// A late search yields a note instead of a line, while the other search's printers are still
// listed.
TEST(PrinterListTest, ASearchCutShortIsNotedBesideWhatTheOtherFound) {
  ListingBounds bounds;
  // 2500 ms is written as "2.5 s" in the note.
  bounds.whole = std::chrono::milliseconds(2500);
  FoundPrinters found;
  found.spooler = {End::kLate, {}};
  found.network = Answered({{"ipp://10.0.0.5:631/ipp/print", "Some Printer"}});
  Listing listing = MakeListing(found, bounds);
  EXPECT_EQ(listing.lines, std::vector<std::string>{"ipp://10.0.0.5:631/ipp/print  Some Printer"});
  EXPECT_EQ(listing.notes, std::vector<std::string>{"the print spooler did not answer within "
                                                    "2.5 s; its destinations are not listed"});

  // The same bounds with the roles swapped give the DNS-SD wording of the note.
  found.spooler = Answered({{"cups:office", ""}});
  found.network = {End::kLate, {}};
  listing = MakeListing(found, bounds);
  EXPECT_EQ(listing.lines, std::vector<std::string>{"cups:office"});
  EXPECT_EQ(listing.notes, std::vector<std::string>{"the DNS-SD search was not over within 2.5 s; "
                                                    "network printers are not listed"});
}

// Only argv[1] equal to "--printers" asks for the listing: arguments after it do not matter, but
// case, a shorter spelling or an earlier argument stop it from counting.
TEST(PrinterListTest, OnlyThePrintersOptionAsksForTheListing) {
  struct Case {
    std::vector<const char*> args;
    bool asks;
  };
  const Case cases[] = {
      {{"--printers"}, true},  {{"--printers", "x"}, true},  {{}, false},
      {{"--PRINTERS"}, false}, {{"M", "--printers"}, false}, {{"--printer"}, false},
  };
  for (const Case& c : cases) {
    // argv[0] holds the program name, so each case's arguments start at argv[1], as on a real
    // command line.
    std::vector<const char*> argv = {"korvex"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(AsksForPrinters(static_cast<int>(argv.size()), argv.data()), c.asks);
  }
}

}  // namespace
}  // namespace korvex
