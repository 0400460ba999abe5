// The print job in progress and the printer kind chosen for it.
#pragma once

namespace korvex {

// The job whose bar the progress panel shows, also when an error handler
// redraws it.
enum class PrintJob { kNone, kManual, kOrderForm };

// The printer kind chosen at the set-up screen: a laser printer gets one
// more form feed at the end of a job.
enum class PrinterKind { kOther, kLaser };

}  // namespace korvex
