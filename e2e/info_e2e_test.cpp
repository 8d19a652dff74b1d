// The About and Help boxes of the real quelby.exe, and the link launch with a
// stand-in browser (fake_browser.exe) registered as the http handler: it
// records how it was started into browser_log.txt beside itself.
#include <windows.h>

#include <string>

#include "driver/config.h"
#include "driver/failure.h"
#include "driver/files.h"
#include "driver/quelby_app.h"
#include "driver/unix_tools.h"
#include "info/help_box.h"
#include "info/settings.h"

namespace quelby::e2e {
namespace {

constexpr const wchar_t* kHttpCommand = L"http\\shell\\open\\command";

// The default value of HKCR\http\shell\open\command, set for one test and
// put back afterwards.
class BrowserCommand {
 public:
  // Opens the key, creating it if absent, and only remembers its present default value. Nothing
  // changes in the registry until write() is called, and the key stays open until the destructor
  // has put the value back.
  BrowserCommand() {
    if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, kHttpCommand, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          &key_, nullptr) != ERROR_SUCCESS)
      fail("RegCreateKeyExW(HKCR\\http\\shell\\open\\command) failed");
    wchar_t old[1024] = {};
    // One character of the buffer is held back from the query. A registry string may be stored
    // without its terminator, so the last element stays zero and old always ends.
    DWORD size = sizeof old - sizeof(wchar_t);
    DWORD type = 0;
    had_ = ::RegQueryValueExW(key_, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS &&
           type == REG_SZ;
    if (had_) old_ = old;
  }
  // Restores the remembered value, or deletes the default value if none was remembered. The key
  // itself is left in place.
  ~BrowserCommand() {
    if (had_)
      write(narrow(old_));
    else
      ::RegDeleteValueW(key_, nullptr);
    ::RegCloseKey(key_);
  }
  void write(const std::string& command) {
    const std::wstring text = wide(command);
    // The size is in bytes and includes the terminator, as REG_SZ data requires: an empty command
    // is stored as 2 bytes, not 0.
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (::RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) !=
        ERROR_SUCCESS)
      fail("RegSetValueExW(HKCR\\http\\shell\\open\\command) failed");
  }

 private:
  HKEY key_ = nullptr;
  bool had_ = false;
  std::wstring old_;
};

class InfoE2E : public QuelbyTest {
 protected:
  void prepare(ScratchDir& scratch) override {
    // A copy of the stand-in browser in the test's own folder, so its log
    // holds this test's starts only.
    browserExe_ = scratch.file("fake_browser.exe");
    const std::string built = joinPath(parentDir(testProgram()), "fake_browser.exe");
    if (!::CopyFileW(wide(built).c_str(), wide(browserExe_).c_str(), FALSE)) fail(lastError("CopyFileW(" + built + ")"));
    browserLog_ = scratch.file("browser_log.txt");
    // Both parts are quoted so that a path with spaces stays one argument. The program puts the
    // address in place of %1, which gives exactly the text that lineFor() builds.
    command_.write("\"" + browserExe_ + "\" \"%1\"");
  }

  static std::string testProgram() {
    wchar_t path[MAX_PATH * 4];
    // The returned length bounds the string, so the path is built without looking for a
    // terminator.
    const DWORD n = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return narrow(std::wstring(path, n));
  }

  FormMap openBox(const char* menuItem, const char* formName, const char* caption) {
    main().menu(menuItem);
    return FormMap(formLayout(formName), waitTopWindow(caption, app().pid()));
  }

  // A real click of the mouse (count 2: a double-click) on a control's middle.
  void clickControl(HWND control, int count = 1) {
    const RECT r = windowRect(control);
    xMouseClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, 1, count);
  }

  // Counts exact caption matches among the program's top-level windows, each match adding 1, so a
  // box opened twice gives 2.
  int windowsCaptioned(const std::string& caption) {
    int n = 0;
    for (HWND w : topWindows(app().pid(), true)) n += windowText(w) == caption;
    return n;
  }

  // The expected line and what the stand-in browser recorded for it:
  // STARTF_USESHOWWINDOW (1), SW_SHOWNORMAL (1), the command line.
  std::string lineFor(const std::string& address) { return "\"" + browserExe_ + "\" \"" + address + "\""; }

  std::string browserExe_;
  std::string browserLog_;
  // Remembers the machine's handler when the fixture is constructed, before prepare() overwrites
  // it.
  BrowserCommand command_;
};

TEST_F(InfoE2E, AboutBoxShowsItsTexts) {
  FormMap about = openBox("menuAbout", "frmAbout", "About Quelby");
  EXPECT_EQ(about.text("lblTitle"), "Quelby");
  EXPECT_EQ(about.text("lblVersion"), "Version 1.0.0");
  EXPECT_EQ(about.text("lblDescription"), settings::kCopyright);
  EXPECT_EQ(about.text("lblURL"), settings::kWebPage);
  EXPECT_EQ(about.text("cmdOK"), "OK");
  const LONG style = ::GetWindowLongW(about.window(), GWL_STYLE);
  const LONG exStyle = ::GetWindowLongW(about.window(), GWL_EXSTYLE);
  // None of the three bits may be set: the box can be neither minimized, maximized nor resized by
  // its frame.
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << std::hex << style;
  EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0) << "not in the taskbar";
  saveScreenshot("InfoE2E.AboutBox", about.window());
}

TEST_F(InfoE2E, HelpBoxShowsItsTexts) {
  FormMap help = openBox("menuHelpHelp", "frmHelp", "Quelby - Help");
  EXPECT_EQ(help.text("lblRunMod"), HelpBox::kRunModText);
  EXPECT_EQ(help.text("lblURL", 0), "Goto - Simtelnet FTP Site");
  EXPECT_EQ(help.text("lblURL", 1), "Goto - Microsoft FTP Site");
  EXPECT_EQ(help.text("lblUninst"),
            "You can Uninstall Quelby from Control Panel Add/Remove Programs applet. At Add/Remove Program "
            "window, Select Quelby then click Remove button.");
  EXPECT_EQ(help.text("cmdClose"), "Close");
  saveScreenshot("InfoE2E.HelpBox", help.window());
}

TEST_F(InfoE2E, BothBoxesOpenOnceAndEnterAndEscCloseThem) {
  FormMap about = openBox("menuAbout", "frmAbout", "About Quelby");
  FormMap help = openBox("menuHelpHelp", "frmHelp", "Quelby - Help");
  // Both boxes are already open here, so choosing their menu items again must not produce a second
  // window of either.
  main().menu("menuAbout");
  main().menu("menuHelpHelp");
  // The absence of a second window cannot be waited for, so a wrongly opened one gets half a
  // second to show up.
  pause(0.5);
  EXPECT_EQ(windowsCaptioned("About Quelby"), 1);
  EXPECT_EQ(windowsCaptioned("Quelby - Help"), 1);

  // The checks above need no real input and have already counted. Only the keyboard part is
  // skipped.
  if (!unixToolsAvailable()) GTEST_SKIP() << "real key presses need xdotool under Wine";
  ::SetForegroundWindow(about.window());
  // A real key goes to whichever window has the focus, so the box must be in front before the key
  // is pressed.
  waitFor("the About box in the foreground", [&] { return ::GetForegroundWindow() == about.window(); });
  xKeys({"Return"});
  waitFor("Enter to close the About box", [&] { return !::IsWindow(about.window()); });
  ::SetForegroundWindow(help.window());
  waitFor("the Help box in the foreground", [&] { return ::GetForegroundWindow() == help.window(); });
  xKeys({"Escape"});
  waitFor("Esc to close the Help box", [&] { return !::IsWindow(help.window()); });
}

TEST_F(InfoE2E, AboutAddressShowsTheLineThenStartsTheBrowser) {
  if (!unixToolsAvailable()) GTEST_SKIP() << "real mouse clicks need xdotool under Wine";
  FormMap about = openBox("menuAbout", "frmAbout", "About Quelby");
  clickControl(about.control("lblURL"));  // a single click does nothing
  // Gives a wrong message box time to appear. The second is also longer than the default
  // double-click time of 500 ms, so this click does not pair up with the first click of the
  // double-click below.
  pause(1.0);
  EXPECT_FALSE(findMessageBox(app().pid()).window);

  clickControl(about.control("lblURL"), 2);
  MsgBox box = waitMessageBox(app().pid());
  EXPECT_EQ(box.text, lineFor(settings::kWebPage));
  // A browser started too early would have written its log within this pause.
  pause(0.5);
  EXPECT_FALSE(fileExists(browserLog_)) << "the browser starts only once the box is closed";
  box.press(IDOK);
  const auto log = waitFor("the browser's log", [&] { return readFile(browserLog_); });
  EXPECT_EQ(*log, "1 1 " + lineFor(settings::kWebPage) + "\n");
  EXPECT_TRUE(::IsWindow(about.window())) << "the box stays open";
}

TEST_F(InfoE2E, HelpLinksStartTheBrowserOnTheirAddresses) {
  if (!unixToolsAvailable()) GTEST_SKIP() << "real mouse clicks need xdotool under Wine";
  FormMap help = openBox("menuHelpHelp", "frmHelp", "Quelby - Help");
  clickControl(help.control("lblURL", 0));
  MsgBox first = waitMessageBox(app().pid());
  EXPECT_EQ(first.text, lineFor(settings::kFtpSystemLibraries));
  first.press(IDOK);
  // The first start must be in the log before the second click, or the order of the two lines
  // would not be certain.
  waitFor("the first start", [&] { return readFile(browserLog_); });

  clickControl(help.control("lblURL", 1));
  MsgBox second = waitMessageBox(app().pid());
  EXPECT_EQ(second.text, lineFor(settings::kFtpRuntimeInstaller));
  second.press(IDOK);
  const std::string expected = "1 1 " + lineFor(settings::kFtpSystemLibraries) + "\n" + "1 1 " +
                               lineFor(settings::kFtpRuntimeInstaller) + "\n";
  // The log already exists from the first start, so waiting for a readable file would return at
  // once with one line. The poll goes on until the whole text matches.
  const auto log = waitFor("the second start", [&]() -> std::optional<std::string> {
    auto text = readFile(browserLog_);
    return text && *text == expected ? text : std::nullopt;
  });
  EXPECT_EQ(*log, expected);
}

TEST_F(InfoE2E, NoBrowserShowsTheBareAddressThenTheError) {
  if (!unixToolsAvailable()) GTEST_SKIP() << "real mouse clicks need xdotool under Wine";
  // The program is already running, so this works only because it looks up the handler at the
  // click. The value remembered by command_ is untouched and is still restored at the end.
  command_.write("");  // empty counts as missing; the prefix has no NetscapeMarkup handler
  FormMap help = openBox("menuHelpHelp", "frmHelp", "Quelby - Help");
  clickControl(help.control("lblURL", 1));
  MsgBox line = waitMessageBox(app().pid());
  // With no handler the line is the address alone, without quotes or a program path.
  EXPECT_EQ(line.text, settings::kFtpRuntimeInstaller);
  line.press(IDOK);
  MsgBox error = waitMessageBox(app().pid());
  // "<number> <message text>": the system cannot find the program.
  EXPECT_EQ(error.text.rfind("2 ", 0), 0u) << error.text;
  // The prefix "2 " is two characters long, so a longer text proves that a message follows the
  // number.
  EXPECT_GT(error.text.size(), 2u);
  EXPECT_TRUE(error.hasButton(IDOK));
  EXPECT_FALSE(error.hasButton(IDCANCEL));
  error.press(IDOK);
  EXPECT_FALSE(fileExists(browserLog_));
  EXPECT_TRUE(::IsWindow(help.window()));
}

}  // namespace
}  // namespace quelby::e2e
