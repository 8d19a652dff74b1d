#include "zoom/spot_zoom.h"

#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/loop.h"
#include "platform/screen.h"
#include "ui/scoped_flag.h"
#include "ui/window_host.h"
#include "zoom/screen_capture.h"
#include "zoom/spot_zoom_layout.h"
#include "zoom/zoom_geometry.h"

namespace quelby {

SpotZoom::SpotZoom(WindowHost& host, Services& services) : Window(host, services, spotZoomLayout) {}

void SpotZoom::wire(Form& form) { form.setTimerHandler("tmrZoom", [this] { tmrZoom_Timer(); }); }

void SpotZoom::onLoad() {
  paintWidth_ = zoomPaintWidth(services_.screen->twipsPerPixelX());
  paintHeight_ = zoomPaintHeight(services_.screen->twipsPerPixelY());
  capture_.emplace(*services_.gdi, *services_.screen);
}

void SpotZoom::onUnload() { capture_.reset(); }

Handle SpotZoom::clipboardOwner(Form& form) {
  const Handle active = services_.desktop->foregroundWindow();
  if (active && services_.desktop->isOwnWindow(active)) return active;
  return form.handle();
}

bool SpotZoom::stillLoaded(Form& form) { return isLoaded() && &this->form() == &form && !form.destroyed(); }

void SpotZoom::tmrZoom_Timer() {
  if (inTick_ || !isLoaded()) return;
  const ScopedFlag inTick(inTick_);

  Form& f = form();
  services_.gdi->getCursorPos(point_);
  const Screen& screen = *services_.screen;
  const ZoomMetrics metrics{screen.twipsPerPixelX(), screen.twipsPerPixelY(),
                            static_cast<double>(screen.widthTwips()), static_cast<double>(screen.heightTwips())};
  const ZoomPlan plan = planZoomTick(point_, edgeCounter_, metrics);
  point_ = plan.point;
  edgeCounter_ = plan.edgeCounter;

  if (plan.step == ZoomStep::Ask) {
    // The question takes the activation for as long as it is open; once it
    // is answered the keyboard goes back to the window the user was typing
    // in, not to this window (which has no keyboard handling) or to whatever
    // window the system picks when the box closes.
    Desktop& desktop = *services_.desktop;
    const Handle own = f.handle();
    const Handle userWindow = desktop.foregroundWindow();
    f.activate();
    const int answer = host_.message(kContinueZoomQuestion, MsgButtons::YesNo, 1);
    if (answer == kIdNo && stillLoaded(f)) {
      f.timer("tmrZoom").setEnabled(false);
      unload();
    }
    if (userWindow && userWindow != own && desktop.isWindow(userWindow) && desktop.foregroundWindow() != userWindow)
      desktop.setForegroundWindow(userWindow);
    return;
  }

  f.move(plan.left, plan.top);
  services_.loop->doEvents();
  if (!stillLoaded(f)) return;  // closed by a handler that ran meanwhile

  // The capture goes onto the clipboard and is read back from it in one
  // opening of the clipboard. When another program held the clipboard, it
  // is tried once more for reading: the picture area then shows whatever
  // picture the clipboard holds, and with none (or the clipboard still held)
  // it keeps what it showed.
  const Handle owner = clipboardOwner(f);
  ClipboardSession session(*services_.clipboard);
  capture_->toClipboard(session, owner, plan.capture.left, plan.capture.top, plan.capture.right, plan.capture.bottom);
  if (!session.open(owner)) return;
  const ClipboardPicture picture = clipboardPicture(session.clipboard());
  if (picture.format) f.paintPicture("Picture1", picture.format, picture.handle, paintWidth_, paintHeight_);
}

}  // namespace quelby
