/*
 * Wraps Win32 file calls for the tests, taking UTF-8 paths and widening them for each call.
 * Creating folders and writing files throw a Failure when they go wrong, reading returns nothing,
 * and removal ignores errors. ScratchDir builds on these: it clears and recreates its folder on
 * construction and leaves it in place afterwards, so the results of a run can be inspected.
 */
#include "driver/files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "driver/config.h"
#include "driver/failure.h"

namespace quelby::e2e {

void makeDirs(const std::string& dir) {
  if (dir.empty()) return;
  const std::wstring path = wide(dir);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  const std::string parent = parentDir(dir);
  // Parents come first, since CreateDirectory makes one level only. The length test ends the
  // recursion at a bare drive: for "C:\a\b" it makes "C:\a", whose parent "C:" is skipped.
  if (parent != dir && parent.size() > 2) makeDirs(parent);
  // The folder may have appeared since the check above, for example from a test process running in
  // parallel, so that error counts as success.
  if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    fail(lastError("CreateDirectory(" + dir + ")"));
}

void removeTree(const std::string& dir) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(wide(joinPath(dir, "*")).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Following "." would recurse into the same folder without end. In a do-while, continue
      // still runs the FindNextFile condition.
      if (name == L"." || name == L"..") continue;
      const std::string child = joinPath(dir, narrow(name));
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(child);
      } else {
        ::SetFileAttributesW(wide(child).c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(wide(child).c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(wide(dir).c_str());
}

bool fileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> readFile(const std::string& path) {
  // Shared for deleting too: the program's save may rename its new file over
  // this one while the test reads it.
  HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  // Tells the two ends of the loop apart: a successful read of zero bytes is the end of the file,
  // a failed read discards what was gathered. An empty file therefore gives an empty string, not
  // nothing.
  bool ok = true;
  while ((ok = ::ReadFile(file, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0) bytes.append(chunk, got);
  ::CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(lastError("CreateFile(" + path + ")"));
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  // A short write is a failure too. This also catches content over 4 GB, whose size is cut by the
  // DWORD cast above.
  if (!ok || written != bytes.size()) fail("WriteFile(" + path + ") wrote " + std::to_string(written) + " bytes");
}

std::vector<std::string> listFiles(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(wide(joinPath(dir, "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(narrow(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  // The order of enumeration depends on the file system; sorting gives tests a stable list.
  std::sort(names.begin(), names.end());
  return names;
}

// With width 5, "abc" becomes "abc" and two spaces; with width 2 it becomes "ab".
std::string listField(const std::string& text, std::size_t width) {
  std::string field = text.substr(0, std::min(text.size(), width));
  field.resize(width, ' ');
  return field;
}

ScratchDir::ScratchDir(const std::string& name) {
  std::string clean;
  // Keeps the name a single valid path part: "Suite/Case 1" becomes "Suite_Case_1". The cast
  // matters because isalnum is undefined for negative char values.
  for (char c : name) clean += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  // The process ID keeps test programs running at the same time apart; the removal below clears
  // leftovers when the ID or the name is used again.
  path_ = joinPath(joinPath(outputDir(), "scratch"), clean + "-" + std::to_string(::GetCurrentProcessId()));
  removeTree(path_);
  makeDirs(path_);
}

std::string ScratchDir::file(const std::string& name) const { return joinPath(path_, name); }

}  // namespace quelby::e2e
