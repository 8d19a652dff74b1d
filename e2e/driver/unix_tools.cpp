#include "driver/unix_tools.h"

#include <atomic>
#include <cstdlib>
#include <optional>

#include "driver/config.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/wait.h"

namespace quelby::e2e {

namespace {

// One argument for the Windows command line, quoted as the C runtime splits
// it again (Wine splits a Unix program's command line the same way).
std::string quoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// One word for /bin/sh, in single quotes.
std::string shellWord(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Closes the handles CreateProcess gave back for a Unix program, those that
// are real. Wine fills PROCESS_INFORMATION with leftover values for one:
// measured, hThread 0x46 with hProcess 0 and a made-up process and thread id.
// The server ignores a handle's low two bits, so closing 0x46 closed this
// process's window station handle 0x44, and every later OpenClipboard in the
// test program failed with ERROR_INVALID_HANDLE. A handle is closed only
// when it names the very thread or process the ids name.
void closeStartedHandles(const PROCESS_INFORMATION& info) {
  if (info.hThread && info.dwThreadId && ::GetThreadId(info.hThread) == info.dwThreadId) ::CloseHandle(info.hThread);
  if (info.hProcess && info.dwProcessId && ::GetProcessId(info.hProcess) == info.dwProcessId)
    ::CloseHandle(info.hProcess);
}

}  // namespace

bool unixToolsAvailable() { return underWine(); }

int runUnix(const std::vector<std::string>& argv, double seconds) {
  if (!unixToolsAvailable()) fail("Unix programs can only be run under Wine");
  static std::atomic<int> counter{0};
  const std::string doneFile =
      joinPath(joinPath(outputDir(), "unix"), std::to_string(::GetCurrentProcessId()) + "-" +
                                                  std::to_string(counter++) + ".status");
  makeDirs(parentDir(doneFile));
  const std::string doneUnix = unixPath(doneFile);
  std::string script;
  for (const std::string& arg : argv) script += shellWord(arg) + " ";
  // Written to a temporary name and renamed, so the status is read whole.
  script += ">/dev/null 2>&1 </dev/null; echo $? > " + shellWord(doneUnix + ".tmp") + " && mv " +
            shellWord(doneUnix + ".tmp") + " " + shellWord(doneUnix);
  std::wstring commandLine = wide("/bin/sh -c " + quoteArgument(script));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    fail(lastError("CreateProcess(/bin/sh for " + argv.front() + ")"));
  closeStartedHandles(info);
  const std::optional<std::string> status = waitFor(argv.front() + " to finish", [&] { return readFile(doneFile); }, seconds);
  ::DeleteFileW(wide(doneFile).c_str());
  return std::atoi(status->c_str());
}

void xMouseClick(int x, int y, int button, int count) {
  // No "--sync": it waits for the pointer to move and so never returns when
  // the pointer is already there. A short sleep lets the move arrive first.
  const int status = runUnix({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.05", "click",
                              "--repeat", std::to_string(count), "--delay", "80", std::to_string(button)});
  if (status != 0) fail("xdotool click at " + std::to_string(x) + "," + std::to_string(y) + " failed with status " +
                        std::to_string(status));
}

void xMouseMove(int x, int y) {
  const int status = runUnix({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  if (status != 0) fail("xdotool mousemove to " + std::to_string(x) + "," + std::to_string(y) + " failed with status " +
                        std::to_string(status));
}

void xKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> argv{"xdotool", "key", "--delay", "50"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  const int status = runUnix(argv);
  if (status != 0) fail("xdotool key failed with status " + std::to_string(status));
}

std::string screenshot(const std::string& file) {
  makeDirs(parentDir(file));
  const std::string target = unixPath(file);
  const int status = runUnix({"import", "-window", "root", target}, 30.0);
  if (status != 0) fail("import -window root " + target + " failed with status " + std::to_string(status));
  return target;
}

std::string screenshot(const std::string& file, const RECT& area) {
  makeDirs(parentDir(file));
  const std::string target = unixPath(file);
  const std::string geometry = std::to_string(area.right - area.left) + "x" + std::to_string(area.bottom - area.top) +
                               "+" + std::to_string(area.left) + "+" + std::to_string(area.top);
  const int status = runUnix({"import", "-window", "root", "-crop", geometry, "+repage", target}, 30.0);
  if (status != 0) fail("import -crop " + geometry + " " + target + " failed with status " + std::to_string(status));
  return target;
}

}  // namespace quelby::e2e
