// Job options in lp -o syntax, and how they lie over lpoptions.
#include "platform/spooler/spooler_options.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Read options come sorted by name, as the spooler's library keeps them.
TEST(SpoolerOptionsTest, OptionsAreReadAsLpTakesThem) {
  // Valid text yields name/value pairs, with quotes removed from the value. Copies must be a
  // number from 1 to 9999. Empty or blank text, a name without a value, document-format, a
  // newline, or a control byte in a name all give nullopt.
  struct Case {
    const char* text;
    std::optional<JobOptions> options;
  };
  const Case cases[] = {
      {"sides=two-sided-long-edge copies=2",
       JobOptions{{"copies", "2"}, {"sides", "two-sided-long-edge"}}},
      {"media=iso_a4_210x297mm InputSlot=Tray2",
       JobOptions{{"InputSlot", "Tray2"}, {"media", "iso_a4_210x297mm"}}},
      {"job-sheets='none,none'", JobOptions{{"job-sheets", "none,none"}}},
      {"copies=9999", JobOptions{{"copies", "9999"}}},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"copies=0", std::nullopt},
      {"copies=10000", std::nullopt},
      {"copies=two", std::nullopt},
      {"raw", std::nullopt},
      {"document-format=application/pdf", std::nullopt},
      {"sides=one-sided\ncopies=2", std::nullopt},
      {"sid\x1b[2Jes=one-sided", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseJobOptions(c.text), c.options) << ::testing::PrintToString(c.text);
  }
}

// A given option replaces the lpoptions entry of the same name whatever its case, keeping the
// given spelling. Given options that lpoptions lacks are added, and an empty set leaves lpoptions
// as it was.
TEST(SpoolerOptionsTest, AnOptionGivenReplacesTheOneOfLpoptions) {
  const JobOptions lpoptions = {{"sides", "one-sided"}, {"media", "na_letter_8.5x11in"}};
  EXPECT_EQ(
      OptionsOver(lpoptions, {{"Sides", "two-sided-long-edge"}, {"copies", "2"}}),
      (JobOptions{
          {"media", "na_letter_8.5x11in"}, {"Sides", "two-sided-long-edge"}, {"copies", "2"}}));
  EXPECT_EQ(OptionsOver(lpoptions, {}), lpoptions);
}

}  // namespace
}  // namespace korvex
