// The order-form print job.
#pragma once

namespace korvex {

struct Program;

// Prints the two-page order form after the print set-up screen.
void PrintOrderForm(Program& program);
// The printing part of the job, once the user chose Print: the job bar and
// progress panel, both pages under the order-form handlers, the form feeds,
// and the printer released so the form leaves as one job.
void SendOrderForm(Program& program);

}  // namespace korvex
