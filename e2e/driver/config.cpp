/*
 * Finds the program under test and the output folder from environment variables or, when those are
 * unset, from the test program's own location. Paths taken from the environment pass through
 * windowsPath, so a Unix path set in a shell works under Wine. The path helpers work on the text
 * alone, except unixPath, which asks Wine when it can.
 */
#include "driver/config.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "driver/failure.h"
#include "driver/files.h"

namespace quelby::e2e {

namespace {

std::string environment(const char* name) {
  const wchar_t* value = _wgetenv(wide(name).c_str());
  return value ? narrow(value) : std::string();
}

std::string testProgramDir() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  return parentDir(narrow(std::wstring(path, n)));
}

bool hasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

// Cuts at the last separator of either kind: "C:\a\b" gives "C:\a", "C:\a" gives "C:", and a bare
// name gives ".".
std::string parentDir(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const char last = dir.back();
  return (last == '\\' || last == '/') ? dir + name : dir + "\\" + name;
}

bool underWine() {
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string windowsPath(const std::string& path) {
  if (path.empty() || hasDrive(path) || path[0] != '/') return path;
  std::string out = "Z:" + path;
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string unixPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  using UnixName = char*(CDECL*)(const wchar_t*);
  // Looked up once and kept; null where kernel32 lacks Wine's extra export, and then only the Z:
  // rule below applies.
  static const auto toUnix = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix) {
    wchar_t full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(wide(path).c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
    // With too small a buffer the call returns the size it needs and fills in no usable path,
    // hence the upper bound.
    if (n > 0 && n < std::size(full)) {
      if (char* name = toUnix(full)) {
        std::string out = name;
        ::HeapFree(::GetProcessHeap(), 0, name);
        return out;
      }
    }
  }
  if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':') {
    std::string out = path.substr(2);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
  }
  return {};
}

std::string quelbyExe() {
  const std::string given = environment("QUELBY_EXE");
  if (!given.empty()) return windowsPath(given);
  // A test program at C:\build\tests\t.exe looks for C:\build\quelby.exe.
  return joinPath(parentDir(testProgramDir()), "quelby.exe");
}

std::string outputDir() {
  std::string dir = environment("QUELBY_E2E_OUT");
  dir = dir.empty() ? joinPath(testProgramDir(), "out") : windowsPath(dir);
  makeDirs(dir);
  return dir;
}

}  // namespace quelby::e2e
