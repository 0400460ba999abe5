// The order-form print job: its steps, handlers and form feeds.
#include "orderform/order_form.h"

#include <string>

#include "app/program.h"
#include "errors/handlers.h"
#include "orderform/order_form_text.h"
#include "printjob/print_progress.h"
#include "printjob/setup_screen.h"
#include "product/product.h"

namespace korvex {
namespace {

constexpr std::string_view kSetUpTitle = " PRINT ORDER FORM ";

void SendLine(Program& program, const OrderFormLine& line, const std::string& product_code) {
  program.printer.PrinterSend({line.text}, !line.product_code_follows);
  if (line.product_code_follows) program.printer.PrinterSend({product_code}, true);
}

// Sends lines `first` to the end of `page` (counted from 0), then a form feed.
void SendPage(Program& program, const OrderFormPage& page, std::size_t first,
              const std::string& product_code) {
  for (std::size_t i = first; i < page.size(); ++i) SendLine(program, page[i], product_code);
  program.printer.PrinterSend({kFormFeed}, false);
}

}  // namespace

void SendOrderForm(Program& program) {
  StartPrintJob(program, PrintJob::kOrderForm);
  const OrderFormPage& page_one = OrderFormPageOne();
  // Only the first line may be retried after a printer fault: nothing has
  // reached the paper before it.
  ArmErrorHandler(program, OrderFormStartHandler);
  SendLine(program, page_one.front(), {});
  ArmErrorHandler(program, OrderFormHandler);
  SendPage(program, page_one, 1, {});

  const std::string product_code = ProductCode(kVersion);
  SendPage(program, OrderFormPageTwo(product_code), 0, product_code);
  if (program.printer_kind == PrinterKind::kLaser) program.printer.PrinterSend({kFormFeed}, false);
  // While a destination finishes the job, the panel shows how it stands
  // (the order form reads no keys).
  program.printer.Release([&program] { ShowHandedJobState(program); });
}

void PrintOrderForm(Program& program) {
  if (PrintSetUpScreen(program, kSetUpTitle) == SetUpChoice::kExit) return;
  SendOrderForm(program);
}

}  // namespace korvex
