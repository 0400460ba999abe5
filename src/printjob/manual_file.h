// The file number of MANUAL.DAT, shared by the job and its error handlers.
#pragma once

namespace korvex {

// The manual is read as file 1; an abort and the error handlers close it by
// that number.
inline constexpr int kManualFile = 1;
inline constexpr const char* kManualFileName = "MANUAL.DAT";

}  // namespace korvex
