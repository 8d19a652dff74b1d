// The program's name and version, as its windows and the tray icon show them.
#pragma once

namespace quelby {

inline constexpr const char* kAppTitle = "Quelby";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

}  // namespace quelby
