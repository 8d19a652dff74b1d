// The driver's own checks, in the test process: the target window records
// typed keys, the layouts give the IDs the Win32 layer assigns, waits time
// out with a clear message, files and the clipboard round-trip, a held
// clipboard is traced to its holder, and running Unix programs leaves this
// process's handles alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>
#include <vector>

#include "driver/config.h"
#include "driver/files.h"
#include "driver/form_map.h"
#include "driver/system_state.h"
#include "driver/target_window.h"
#include "driver/unix_tools.h"
#include "driver/wait.h"
#include "driver/window_finder.h"

namespace quelby::e2e {
namespace {

TEST(DriverE2E, WaitForThrowsNamingWhatItWaitedFor) {
  const double start = now();
  try {
    waitFor("the impossible", [] { return false; }, 0.1);
    FAIL() << "waitFor returned";
  } catch (const Failure& failure) {
    EXPECT_STREQ("timed out after 0.1 s waiting for the impossible", failure.what());
  }
  EXPECT_GE(now() - start, 0.1);
  EXPECT_EQ(7, waitFor("a value", [] { return 7; }));
}

TEST(DriverE2E, MainWindowIdsFollowTheLayout) {
  const FormLayout layout = formLayout("frmMain");
  EXPECT_EQ("Quelby - Utility for Windows ", layout.caption);
  // cmdGrp(0), cmdTool(0), Title(0), Label(0) come first.
  EXPECT_EQ(1000, controlId(layout, "cmdGrp", 0));
  EXPECT_EQ(1001, controlId(layout, "cmdTool", 0));
  EXPECT_EQ(1002, controlId(layout, "Title", 0));
  EXPECT_EQ(1005, controlId(layout, "cmdTool", 1));
  // Depth first with the top-level menus counted: menuTool is 2000.
  EXPECT_EQ(2001, menuCommandId(layout, "menuZoom"));
  EXPECT_EQ(2005, menuCommandId(layout, "menuClose"));
  EXPECT_EQ(2007, menuCommandId(layout, "menuDemo"));
  EXPECT_EQ(2012, menuCommandId(layout, "mnuPopMenuShow"));
  EXPECT_EQ(2014, menuCommandId(layout, "mnuPopMenuExit"));
  EXPECT_THROW(controlId(layout, "cmdTool", 5), Failure);
  EXPECT_THROW(menuCommandId(layout, "menuNothing"), Failure);
  EXPECT_THROW(formLayout("frmNothing"), Failure);
}

TEST(DriverE2E, TargetWindowRecordsTypedCharactersAndKeys) {
  TargetWindow target("Driver Target");
  target.activate();
  EXPECT_EQ(target.window(), findTopWindow("Driver Target", ::GetCurrentProcessId()));
  // Keys injected through the system's input queue, as the password typer does.
  const std::wstring text = L"a\u00e9Z";
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wScan = c;
    down.ki.dwFlags = KEYEVENTF_UNICODE;
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    inputs.push_back(down);
    inputs.push_back(up);
  }
  ASSERT_EQ(inputs.size(), ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)));
  waitFor("three characters in the target", [&] { return target.typed().size() >= 4; }, 5.0);
  EXPECT_EQ("a\xC3\xA9Z", target.typed());
  EXPECT_EQ("a\xC3\xA9Z", target.text());
  double last = 0;
  for (const KeyEvent& e : target.events()) {
    EXPECT_GE(e.time, last);
    last = e.time;
  }
  target.clear();
  EXPECT_EQ("", target.text());
  EXPECT_TRUE(target.events().empty());
}

TEST(DriverE2E, FilesAndClipboardRoundTrip) {
  ScratchDir scratch("DriverE2E.Files");
  EXPECT_TRUE(listFiles(scratch.path()).empty());
  const std::string bytes("a\0b\r\n", 5);
  writeFile(scratch.file("x.dat"), bytes);
  EXPECT_TRUE(fileExists(scratch.file("x.dat")));
  EXPECT_EQ(bytes, readFile(scratch.file("x.dat")).value_or(""));
  EXPECT_EQ(std::vector<std::string>{"x.dat"}, listFiles(scratch.path()));
  EXPECT_FALSE(readFile(scratch.file("missing.dat")).has_value());

  const auto before = clipboardSequence();
  setClipboardText("Quelby \xE2\x82\xAC");
  EXPECT_NE(before, clipboardSequence());
  EXPECT_EQ("Quelby \xE2\x82\xAC", clipboardText().value_or(""));
  EXPECT_FALSE(clipboardBitmapSize().has_value());
}

TEST(DriverE2E, AHeldClipboardIsTracedToItsWindowThreadAndProcess) {
  // Another thread holds the clipboard open with a window of its own, as
  // another program would.
  HANDLE opened = ::CreateEventW(nullptr, TRUE, FALSE, nullptr), release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD holderThread = 0;
  std::thread holder([&] {
    HWND window = ::CreateWindowW(L"STATIC", L"clipboard holder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    holderThread = ::GetCurrentThreadId();
    if (window && ::OpenClipboard(window)) {
      ::SetEvent(opened);
      ::WaitForSingleObject(release, 10000);
      ::CloseClipboard();
    } else {
      ::SetEvent(opened);
    }
    if (window) ::DestroyWindow(window);
  });
  ::WaitForSingleObject(opened, 10000);
  const std::string held = clipboardHolder();
  ::SetEvent(release);
  holder.join();
  ::CloseHandle(opened);
  ::CloseHandle(release);
  EXPECT_NE(held.find("open by window 0x"), std::string::npos) << held;
  EXPECT_NE(held.find("(class \"Static\", title \"clipboard holder\") of thread " + std::to_string(holderThread) + ", process " +
                      std::to_string(::GetCurrentProcessId()) + " (this one)"),
            std::string::npos)
      << held;
  EXPECT_NE(held.find("quelby_e2e.exe)"), std::string::npos) << held;
  EXPECT_NE(clipboardHolder().find("; open by no window"), std::string::npos) << "released: " << clipboardHolder();
}

// Whether `object` (a window station or desktop) still answers.
bool userObjectAnswers(HANDLE object) {
  wchar_t name[64] = {};
  return ::GetUserObjectInformationW(object, UOI_NAME, name, sizeof name, nullptr) != 0;
}

TEST(DriverE2E, RunningUnixProgramsLeavesThisProcesssHandlesAlone) {
  if (!unixToolsAvailable()) GTEST_SKIP() << "Unix programs run only under Wine";
  // The window station (the clipboard's way in), the desktop, and a few
  // handles opened here, at the lowest free values.
  HWINSTA station = ::GetProcessWindowStation();
  HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId());
  ASSERT_TRUE(userObjectAnswers(station));
  ASSERT_TRUE(userObjectAnswers(desktop));
  std::vector<HANDLE> events;
  for (int i = 0; i < 8; ++i) events.push_back(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(runUnix({"true"}), 0);
  EXPECT_EQ(runUnix({"sh", "-c", "exit 3"}), 3);
  EXPECT_TRUE(userObjectAnswers(station)) << "the window station handle was closed";
  EXPECT_TRUE(userObjectAnswers(desktop)) << "the desktop handle was closed";
  for (HANDLE event : events) {
    EXPECT_EQ(::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "event handle " << event << " was closed";
    ::CloseHandle(event);
  }
  setClipboardText("after Unix programs");
  EXPECT_EQ("after Unix programs", clipboardText().value_or(""));
}

TEST(DriverE2E, CountsOwnGdiObjects) {
  const int before = countOwnGdiObjects();
  HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  EXPECT_EQ(before + 2, countOwnGdiObjects());
  ::DeleteObject(brush);
  ::DeleteObject(pen);
  EXPECT_EQ(before, countOwnGdiObjects());
}

}  // namespace
}  // namespace quelby::e2e
