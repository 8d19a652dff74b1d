// The demo tour of the real quelby.exe: the notes window as the comment
// window and the zoom and password windows opening and closing five seconds
// apart, loosely timed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "driver/failure.h"
#include "driver/quelby_app.h"

namespace quelby::e2e {
namespace {

constexpr double kSlack = 1.5;  // seconds either way

class DemoE2E : public QuelbyTest {
 protected:
  HWND visibleWindow(const std::string& caption) { return findTopWindow(caption, app().pid()); }
  // Whether a window of the program with this caption exists, shown or not.
  // A window may go away during the walk: its title then reads as empty.
  bool loaded(const std::string& caption) {
    for (HWND w : topWindows(app().pid(), false)) {
      wchar_t title[256] = {};
      ::GetWindowTextW(w, title, 256);
      if (narrow(title) == caption) return true;
    }
    return false;
  }
  // Waits for `condition` and checks that it came about `expected` seconds
  // after the start.
  template <class Condition>
  void expectAt(double expected, const std::string& what, Condition&& condition) {
    waitFor(what, condition, expected + kSlack - (now() - start_) + 0.1);
    const double at = now() - start_;
    std::printf("[ timing ] %s at %s s (expected %s s)\n", what.c_str(), formatSeconds(at).c_str(),
                formatSeconds(expected).c_str());
    std::fflush(stdout);
    EXPECT_GE(at, expected - kSlack) << what << " came at " << formatSeconds(at) << " s";
    EXPECT_LE(at, expected + kSlack) << what << " came at " << formatSeconds(at) << " s";
  }
  double start_ = 0;
};

TEST_F(DemoE2E, TheTourOpensAndClosesTheToolsFiveSecondsApart) {
  const FormLayout pass = formLayout("PasswordWindow");
  const FormLayout zoom = formLayout("SpotZoom");
  start_ = now();
  main().menu("menuDemo");

  // 0 s: the notes window in its note view, with the tour's start text.
  HWND naviWindow = waitTopWindow("Notes: ", app().pid(), 3.0);
  FormMap navi(formLayout("NotesWindow"), naviWindow);
  EXPECT_EQ(navi.text("lblCmnt"), "This is Demo how to use Quelby.");
  EXPECT_FALSE(isVisible(navi.control("RemoveCheck")));
  EXPECT_FALSE(isMinimized(naviWindow));
  EXPECT_TRUE(::GetWindowLongW(naviWindow, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(isVisible(main().window())) << "the tour leaves the main window as it was";
  saveScreenshot("DemoE2E.0s");

  expectAt(5, "the navigation text",
           [&] { return navi.text("lblCmnt") == "This Comment Window is Demo for Navigation."; });
  EXPECT_FALSE(visibleWindow(zoom.caption));

  expectAt(10, "the zoom window", [&] { return navi.text("lblCmnt") == "This is Demo for Zoom"; });
  EXPECT_TRUE(visibleWindow(zoom.caption));
  EXPECT_FALSE(visibleWindow(pass.caption));
  saveScreenshot("DemoE2E.10s");

  expectAt(15, "the password window", [&] { return visibleWindow(pass.caption) != nullptr; });
  EXPECT_EQ(navi.text("lblCmnt"), "This is Demo for Password");
  EXPECT_FALSE(loaded(zoom.caption));
  saveScreenshot("DemoE2E.15s");

  expectAt(20, "the password and notes windows to close",
           [&] { return !loaded(pass.caption) && !::IsWindow(naviWindow); });
  EXPECT_TRUE(isVisible(main().window()));
  saveScreenshot("DemoE2E.20s");
  pause(2.0);
  EXPECT_FALSE(loaded(pass.caption)) << "nothing more happens after the tour";
}

}  // namespace
}  // namespace quelby::e2e
