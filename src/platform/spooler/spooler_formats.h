// Whether a spooler queue takes the job's bytes as they are (raw) or is
// sent a PDF: decided from what the queue says it takes.
#pragma once

#include <string>
#include <vector>

namespace korvex {

// What a printer queue says of the documents it takes.
struct QueueFormats {
  std::vector<std::string> supported;  // document-format-supported
  std::string preferred;               // document-format-preferred, "" when absent
};

// The printer-type bit of a class: the queue hands each job to one of its
// members, and what it takes is what they take.
inline constexpr int kPrinterTypeClass = 0x1;

// True when a printer queue wants raw print data rather than a PDF:
// - it takes application/vnd.cups-raw and no PDF; or
// - it takes application/vnd.cups-raw and names no preferred format: a
//   spooler queue without a driver lists every type it knows (PDF among
//   them) because it hands every one to the printer unchanged, while a
//   queue with a driver names the format its driver prefers.
// Not for a class: see ClassTakesRawData.
bool PrinterTakesRawData(const QueueFormats& queue);

// A class is raw when it has members and each of them is raw: a job may
// go to any of them. `members_raw` holds each member's answer.
bool ClassTakesRawData(const std::vector<bool>& members_raw);

}  // namespace korvex
