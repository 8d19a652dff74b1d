// Unix programs run from the test under Wine: real mouse and key input on
// the X display through xdotool, and screenshots through ImageMagick's
// import. Wine starts a Unix program from CreateProcess but gives back no
// handle to wait on (only leftover values, which are never closed blindly:
// one of them closed the window station), so each command is run by /bin/sh, which writes its
// exit status to a file the driver waits for.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quelby::e2e {

// True when Unix programs can be run (under Wine).
bool unixToolsAvailable();
// Runs `argv` (argv[0] a Unix path or a program on PATH) and waits for it;
// returns its exit status; throws when it cannot start or does not end.
int runUnix(const std::vector<std::string>& argv, double seconds = 10.0);

// Real input on the X display, in screen pixels.
void xMouseClick(int x, int y, int button = 1, int count = 1);
void xMouseMove(int x, int y);
void xKeys(const std::vector<std::string>& keys);  // xdotool key names: "Down", "Return", "x"

// Saves the whole screen, or the rectangle `area` of it, as a PNG at the
// Windows path `file`; returns the file's Unix path.
std::string screenshot(const std::string& file);
std::string screenshot(const std::string& file, const RECT& area);

}  // namespace quelby::e2e
