// The X server's idle time as the desktop reads it: it grows while nobody
// touches the keyboard or the pointer, and an input event of any client
// (here XTest's, as xdotool's are) sets it back.
// GoogleTest before X11, whose macros (None, Bool) its headers would meet.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_desktop.h"
#include "platform/linux/linux_x11.h"

using namespace quelby;

TEST(LinuxIdleTime, GrowsWithoutInputAndStartsAgainAtAnEvent) {
  if (gdk_display_get_default() == nullptr) GTEST_SKIP() << "no X display";
  Display* display = gdk_x11_get_default_xdisplay();
  LinuxX11 x11{display};
  LinuxCodePage codePage;
  LinuxDesktop desktop{x11, codePage};

  XTestFakeMotionEvent(display, -1, 200, 200, 0);
  XSync(display, False);
  const double start = desktop.secondsSinceInput();
  EXPECT_LT(start, 0.5);
  usleep(700 * 1000);
  const double later = desktop.secondsSinceInput();
  EXPECT_GE(later, start + 0.5);

  XTestFakeMotionEvent(display, -1, 240, 230, 0);
  XSync(display, False);
  EXPECT_LT(desktop.secondsSinceInput(), 0.3);
}
