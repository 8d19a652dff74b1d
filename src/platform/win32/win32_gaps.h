// Declarations that the MinGW-w64 headers of Debian 12 lack or guard behind a
// newer _WIN32_WINNT than the program targets. Each is a documented Win32
// constant, defined here only when the headers do not define it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#ifndef NOTIFYICONDATAA_V1_SIZE
#define NOTIFYICONDATAA_V1_SIZE FIELD_OFFSET(NOTIFYICONDATAA, szTip[64])
#endif

#ifndef DC_HASDEFID
#define DC_HASDEFID 0x534B
#endif

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

#ifndef SS_LEFTNOWORDWRAP
#define SS_LEFTNOWORDWRAP 0x0000000CL
#endif
