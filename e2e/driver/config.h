// Where the tests find quelby.exe and where they write (scratch folders,
// screenshots), and the path forms of both sides of Wine.
#pragma once

#include <string>

namespace quelby::e2e {

// The quelby.exe under test: $QUELBY_EXE, or quelby.exe in the folder above
// the test program's (the build tree's layout).
std::string quelbyExe();
// The folder for scratch folders and screenshots: $QUELBY_E2E_OUT, or "out"
// next to the test program. Created when missing.
std::string outputDir();

// True when running under Wine: then Unix programs (xdotool, import) can be
// started and the Z: drive is the Unix root.
bool underWine();
// "/a/b" -> "Z:\a\b"; a path that already has a drive letter is returned unchanged.
std::string windowsPath(const std::string& path);
// "Z:\a\b" -> "/a/b"; other drives through Wine's mapping. Empty when unknown.
std::string unixPath(const std::string& path);

// The folder part of a path and the joining of two parts, with backslashes.
std::string parentDir(const std::string& path);
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace quelby::e2e
