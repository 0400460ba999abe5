// Reading settings from the environment: the program's only call to getenv.
#include "app/settings.h"

#include <cstdlib>

namespace korvex {

const char* ReadSetting(SettingName name) { return std::getenv(name.c_str()); }

}  // namespace korvex
