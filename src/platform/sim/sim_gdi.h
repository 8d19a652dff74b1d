// The simulated screen's device contexts and bitmaps, and the pointer. The
// screen is a buffer of pixels that tests paint; every context and bitmap is
// counted while it lives, so tests can assert that nothing leaks, and the
// calls that break the rules of the real system (deleting a selected bitmap,
// handing a selected bitmap to the clipboard) are counted as faults.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/gdi.h"
#include "platform/sim/sim_ui.h"

namespace quelby::sim {

// A colour as 0x00RRGGBB.
using Pixel = std::uint32_t;

struct SimBitmap {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // row by row, top row first
  Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class SimGdi : public Gdi {
 public:
  explicit SimGdi(SimScreen& screen);

  // Gdi
  bool getCursorPos(CursorPoint& point) override;
  Handle createDCA(const char* driver, const char* device, const char* output, const void* initData) override;
  Handle createCompatibleDC(Handle dc) override;
  Handle createCompatibleBitmap(Handle dc, int width, int height) override;
  Handle selectObject(Handle dc, Handle object) override;
  bool bitBlt(Handle dst, int x, int y, int width, int height, Handle src, int srcX, int srcY,
              std::uint32_t rop) override;
  bool patBlt(Handle dc, int x, int y, int width, int height, std::uint32_t rop) override;
  bool deleteObject(Handle object) override;
  bool deleteDC(Handle dc) override;

  // The screen's pixels, sized from the SimScreen on first use.
  Pixel screenPixel(int x, int y);
  void setScreenPixel(int x, int y, Pixel colour);
  // Fills the screen with a pattern in which every pixel has its own colour, none black.
  void paintTestPattern();
  static Pixel testPattern(int x, int y) { return (static_cast<Pixel>(x + 1) << 10) | static_cast<Pixel>(y + 1); }

  // The pointer.
  CursorPoint cursor;
  bool cursorFails = false;
  int cursorReads = 0;
  // Failure switches for the next calls.
  bool failCreateDC = false;
  bool failCreateBitmap = false;
  bool failBitBlt = false;
  int patBlts = 0;

  // A bitmap made by a test (as another program would), not counted as the program's.
  Handle makeBitmap(int width, int height, Pixel colour);
  const SimBitmap* bitmap(Handle handle) const;
  bool isBitmap(Handle handle) const { return bitmaps_.count(handle) != 0; }

  // Contexts and bitmaps alive now (the stock bitmap is not counted).
  int liveDcs() const { return static_cast<int>(dcs_.size()); }
  int liveBitmaps() const { return static_cast<int>(bitmaps_.size()); }
  int faults() const { return faults_; }
  // Every DeleteDC, in order, for tests of the order of release.
  std::vector<Handle> deletedDcs;
  std::vector<Handle> displayDcs;  // every display context made
  int blits = 0;

  // Called by the clipboard when it frees an object it owned.
  void freeOwned(Handle object);
  bool isSelected(Handle object) const;

 private:
  struct Dc {
    bool display = false;
    Handle selected = 0;
  };
  void ensureScreen();
  Handle next() { return next_ += 8; }

  SimScreen& screen_;
  std::vector<Pixel> screenPixels_;
  int screenW_ = 0, screenH_ = 0;
  std::map<Handle, Dc> dcs_;
  std::map<Handle, SimBitmap> bitmaps_;
  Handle next_ = 0x40000;
  int faults_ = 0;
};

inline constexpr Handle kSimStockBitmap = 0x188;

}  // namespace quelby::sim
