// The texts the About and Help boxes show and open. They are kept here, and
// only here, so the product's addresses change in one place.
#pragma once

namespace quelby::settings {

// The About box's copyright line (one line at the label's width).
inline constexpr const char* kCopyright = "Copyright (C) 2026 Quelby";
// The product's web page, shown in the About box and opened by its double-click.
inline constexpr const char* kWebPage = "http://www.quelby.example/";
// The Help box's first link: the system-library directory of a public software archive.
inline constexpr const char* kFtpSystemLibraries = "ftp://archive.quelby.example/pub/win32/system/";
// The Help box's second link: the run-time installer on the vendor's FTP server.
inline constexpr const char* kFtpRuntimeInstaller = "ftp://ftp.quelby.example/pub/runtime/quelby-runtime-setup.exe";

}  // namespace quelby::settings
