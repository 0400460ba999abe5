// The order form's text: both pages, line by line, blanks counted.
#include "orderform/order_form_text.h"

#include "printjob/mailing_address.h"
#include "product/product.h"

namespace korvex {
namespace {

// Local to this unnamed namespace, so it does not clash with manual.cpp's Blanks, which takes an
// int and clamps a negative count to zero.
std::string Blanks(std::size_t count) { return std::string(count, ' '); }
std::string Underscores(std::size_t count) { return std::string(count, '_'); }

// The fee chart: the edition label ends in column 45, the U.S. fee takes
// columns 49 to 54 and the Canadian fee columns 68 to 73.
const std::string kColumnHeadings = Blanks(46) + "U.S. funds        Canadian funds";
// 46 blanks then 32 dashes fill columns 47 to 78, under the headings and between the fee rows.
const std::string kPriceRule = Blanks(46) + std::string(32, '-');
// Both labels are 15 characters, the second padded with blanks before its colon, so every fee row
// lines up whatever the edition.
constexpr std::string_view kWisprenLabel = "DARVOS WISPREN:";
constexpr std::string_view kZemLabel = "DARVOS ZEM    :";

std::string FeeRow(std::string_view label, std::string_view us_fee, std::string_view canadian_fee) {
  // 30 blanks and a 15-character label end at column 45, then three blanks follow, so the fees
  // must be six characters, as in "$15.00", for the chart's columns to hold; the trailing " *"
  // points to the G.S.T. note.
  return Blanks(30) + std::string(label) + Blanks(3) + std::string(us_fee) + Blanks(13) +
         std::string(canadian_fee) + " *";
}

// Line `index` (0 to 3) of the mailing address, indented.
std::string AddressLine(std::size_t index) {
  // Eleven blanks indent each address line under the "Mail to:" heading.
  return Blanks(11) + std::string(MailingAddressLine(index));
}

// The title line of the form: the product code is sent after it.
OrderFormLine TitleLine(std::string text) { return {std::move(text), true}; }

}  // namespace

// Every point is dropped, not just the first: "1.4.0" gives " 140". A code of 4 or more characters
// is kept whole, never cut, and an empty version gives four blanks.
std::string VersionCode(std::string_view version) {
  constexpr std::size_t kCodeWidth = 4;
  std::string code;
  for (const char ch : version) {
    if (ch != '.') code += ch;
  }
  if (code.size() < kCodeWidth) code.insert(0, kCodeWidth - code.size(), ' ');
  return code;
}

std::string ProductCode(std::string_view version) {
  // The two initials plus the four-column version code make six characters, which the title line
  // receives after its 69 columns.
  return std::string(1, kFamilyName.front()) + kEditionName.front() + VersionCode(version);
}

const OrderFormPage& OrderFormPageOne() {
  // Built once, on the first call, and kept for the program's life, so the returned reference
  // stays valid; this page does not depend on the version.
  static const OrderFormPage page{
      "",
      "",
      "",
      "  NEW USER (First time registering):",
      kColumnHeadings,
      kPriceRule,
      FeeRow(kWisprenLabel, "$15.00", "$17.00"),
      kPriceRule,
      FeeRow(kZemLabel, "$20.00", "$22.50"),
      "",
      "",
      "",
      "",
      "  REGISTERED USER OF DARVOS WISPREN:",
      kColumnHeadings,
      kPriceRule,
      FeeRow(kWisprenLabel, "$10.00", "$11.25"),
      kPriceRule,
      FeeRow(kZemLabel, "$15.00", "$17.00"),
      "",
      "",
      "",
      "",
      "  REGISTERED USER OF DARVOS ZEM:",
      kColumnHeadings,
      kPriceRule,
      FeeRow(kZemLabel, "$10.00", "$11.25"),
      "",
      "",
      "",
      "* Attention Canadians: No G.S.T. required.",
      "",
      "",
      "If you have registered any previous version of DARVOS WISPREN or DARVOS ZEM,",
      "and you are upgrading to the most recent version, you must provide your current",
      "registration number (on the label of the original diskette) to be eligible",
      "for the reduced price.  There is a space for your registration number provided",
      "on the order form below.",
      "",
      "Please pay by Postal Money Order, Bank Draft, Cashier's Check etc. for faster",
      "processing of your order.  A personal check is acceptable but, your order will",
      "take longer to arrive.",
      "",
      "Please make payable to:  BORNAVE SOFTWARE",
      "",
      "Mail to:",
      AddressLine(0),
      AddressLine(1),
      AddressLine(2),
      AddressLine(3),
      "",
      "",
      "Orders from outside Canada:",
      "",
      "  Please affix sufficient postage to get your order to our Canadian address",
      "  -- check with your post office.",
      "",
      "It's not necessary to mail the instructions above.  Send only the order form",
      "below.",
  };
  return page;
}

// Built anew on each call, since the product code is part of its text; the caller gets its own
// copy.
OrderFormPage OrderFormPageTwo(std::string_view product_code) {
  // Eight blanks plus 64 underscores end at column 72, like the "Address:" line above them; the
  // telephone and registration lines also end at 72.
  const std::string form_rule = Blanks(8) + Underscores(64);
  // 78 underscores, for the answers to the questions near the foot of the page.
  const std::string long_rule = Underscores(78);
  // The title line's text is 23 + 33 + 13 = 69 columns; TitleLine marks it so SendLine sends the
  // product code after it on the same line, and the last entry repeats the code alone.
  return {
      "",
      "",
      "",
      TitleLine(Blanks(23) + "- DARVOS WISPREN/ZEM Order Form -" + Blanks(13)),
      "",
      "",
      "Please circle the edition you are ordering:  DARVOS WISPREN  or  DARVOS ZEM",
      "",
      "",
      "Please print clearly your name, address and telephone number:",
      "",
      "Register to:" + Underscores(46),
      Blanks(16) + "(your first and last name please)",
      "",
      "Address:" + Underscores(64),
      "",
      form_rule,
      "",
      form_rule,
      "",
      form_rule,
      "",
      "Telephone (please include area code):" + Underscores(35),
      "",
      "",
      "Current registration number if upgrading:" + Underscores(31),
      "",
      "",
      "Registration fee (from the fee chart above)      $_____._____    line 1",
      "",
      "BC residents please add provincial sales tax",
      "  (line 1 multiplied by sales tax multiplier **) $_____._____    line 2",
      "",
      "Total enclosed (line 1 plus line 2)              $     .",
      Blanks(50) + std::string(11, '='),
      "",
      "",
      "   ** BC provincial sales tax as of release date",
      "      was 6% (sales tax multiplier = .06).",
      "      Example: $22.50 x .06 = $1.35",
      "",
      "",
      "Please circle diskette size required:   3 1/2\"   or   5 1/4\"",
      "",
      "",
      "If you don't mind, please explain how you found out about DARVOS WISPREN/ZEM.",
      "  (BBS [name], shareware disk vendor [name], friend, other [please specify])",
      "",
      long_rule,
      "",
      long_rule,
      "",
      "",
      "Any comments or suggestions?  (Please use reverse side of form if necessary.)",
      "",
      long_rule,
      "",
      long_rule,
      std::string(product_code),
  };
}

}  // namespace korvex
