// A spooler job's options (copies, sides, media, tray...), as lp -o takes
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex {

// Options by name and value.
using JobOptions = std::vector<std::pair<std::string, std::string>>;

// The options of `text` in lp -o syntax ("sides=two-sided-long-edge
// copies=2", values quoted as the shell would), or nothing when the text
// holds none, a name that is not a plain option name, an option that
// would change what the document is (document-format, raw), or copies
// that are not a whole number from 1 to 9999.
std::optional<JobOptions> ParseJobOptions(std::string_view text);

// `base` with `over` laid over it: an option of `over` replaces the one of
// the same name (names compared in any case), as lp -o replaces what
// lpoptions gives.
JobOptions OptionsOver(const JobOptions& base, const JobOptions& over);

}  // namespace korvex
