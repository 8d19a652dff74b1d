// SpotZoom: the borderless window that follows the pointer and shows the
// screen around it magnified twice. Every 300 ms its tick moves it beside the
// pointer, copies the screen there to the clipboard and paints the
// clipboard's picture at double size. Held at the left edge of the screen,
// the pointer hides the window and then brings up the question whether to go
// on; No closes it.
//
// Controls (the layout's names; each handler is named control_Event):
//   Picture1        the magnified picture, with a sunken border; 15 twips
//                   taller than the window, so its bottom row is cut off
//   tmrZoom         the tick, every 300 ms
#pragma once

#include <cstdint>
#include <optional>

#include "platform/gdi.h"
#include "ui/window.h"
#include "zoom/screen_capture.h"

namespace quelby {

inline constexpr const char* kContinueZoomQuestion = "Do you want to continue zoom?";

class SpotZoom : public Window {
 public:
  SpotZoom(WindowHost& host, Services& services);

  // Consecutive ticks with the pointer at the left edge (0, 1 or 2); it
  // lives as long as the process, across closing and opening the window.
  std::int16_t edgeCounter() const { return edgeCounter_; }
  float paintWidth() const { return paintWidth_; }
  float paintHeight() const { return paintHeight_; }

  // The tick of tmrZoom (also run directly by the benchmark).
  void tmrZoom_Timer();

 protected:
  void wire(Form& form) override;
  void onLoad() override;
  void onUnload() override;

 private:
  // The window the clipboard is opened for: the program's active window, or
  // this one when none of the program's windows is active.
  Handle clipboardOwner(Form& form);
  // True while `form` is still this window's loaded form.
  bool stillLoaded(Form& form);

  std::int16_t edgeCounter_ = 0;
  float paintWidth_ = 0;
  float paintHeight_ = 0;
  // The pointer as the last tick left it (clamped): a failed read keeps it.
  CursorPoint point_;
  // The capture's contexts, kept while the window is open.
  std::optional<ScreenCapture> capture_;
  // A tick is running (in its message processing or its question); ticks
  // that arrive meanwhile are skipped.
  bool inTick_ = false;
};

}  // namespace quelby
