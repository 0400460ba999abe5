#include "orderform/order_form.h"

#include "shell/program.h"

namespace korvex {

void PrintOrderForm(Program&) {}

}  // namespace korvex
