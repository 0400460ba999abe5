// The order form's printed lines as a table.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex {

// One printed line of the order form.
struct OrderFormLine {
  OrderFormLine(const char* text_in) : text(text_in) {}
  OrderFormLine(std::string text_in, bool product_code_follows_in = false)
      : text(std::move(text_in)), product_code_follows(product_code_follows_in) {}

  std::string text;
  // The line is left open after `text`, and the product code ends it as a
  // step of its own.
  bool product_code_follows = false;
};

using OrderFormPage = std::vector<OrderFormLine>;

// The version text without its points, blank-padded on the left to 4
// characters: "1.40" gives " 140".
std::string VersionCode(std::string_view version);
// The family's and the edition's initials, then the version code: "DW 140".
std::string ProductCode(std::string_view version);

// Page 1: the fee chart and the instructions for paying and mailing.
const OrderFormPage& OrderFormPageOne();
// Page 2: the form itself, which carries `product_code` on lines 4 and 59.
OrderFormPage OrderFormPageTwo(std::string_view product_code);

}  // namespace korvex
