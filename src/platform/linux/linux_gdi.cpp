/*
 * Keeps contexts and bitmaps as handles in maps and copies pixels between them, reading the X root
 * window when the source is a display context. A blit from the screen is clipped first, then read
 * through the shared-memory image or XGetImage, and last patched where kept-out windows lie. That
 * patching needs the Composite redirection and the followed window stack, which
 * displayContextsChanged switches on with the first display context and off with the last. Drawing
 * goes to memory contexts only, and each of those starts with a bitmap selected.
 */
#include "platform/linux/linux_gdi.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/linux/linux_stacking.h"
#include "platform/linux/linux_x11.h"

namespace quelby {

namespace {

// The pixel of an image as 0x00RRGGBB, whatever the masks of its visual.
std::uint32_t rgbOf(unsigned long pixel, const XImage& image) {
  // Scales one colour channel to 0..255. With the 5-bit mask 0xF800 the shift is 11 and max is 31,
  // so a channel value of 16 gives 16 * 255 / 31 = 131, and 31 gives 255.
  auto channel = [&](unsigned long mask) -> std::uint32_t {
    // An empty mask has no set bit, so the search for the shift below would not end.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255 / max);
  };
  return (channel(image.red_mask) << 16) | (channel(image.green_mask) << 8) | channel(image.blue_mask);
}

// Copies `image` into `target` at (x, y); rows and columns outside are left out.
void copyImage(const XImage& image, Bitmap& target, int x, int y) {
  // An image of a pixmap carries no colour masks: at 24 and 32 bits deep it
  // holds 0x00RRGGBB (or 0xAARRGGBB) as the screen does.
  const bool noMasks = image.red_mask == 0 && image.green_mask == 0 && image.blue_mask == 0;
  // With this layout a pixel can be taken as a whole 32-bit word, which spares an XGetPixel call
  // and the channel arithmetic for each pixel.
  const bool direct = image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
                      ((image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 && image.blue_mask == 0xFF) ||
                       (noMasks && image.depth >= 24));
  for (int row = 0; row < image.height; ++row) {
    if (y + row < 0 || y + row >= target.height) continue;
    std::uint32_t* out = target.pixels.data() + static_cast<std::size_t>(y + row) * target.width;
    // Rows are found by bytes_per_line, not by width, because X may pad the end of a row.
    const auto* in = reinterpret_cast<const std::uint32_t*>(image.data + static_cast<std::size_t>(row) * image.bytes_per_line);
    for (int col = 0; col < image.width; ++col) {
      if (x + col < 0 || x + col >= target.width) continue;
      // The mask clears the top byte, which can hold alpha or unused bits, to keep the bitmap's
      // 0x00RRGGBB form.
      out[x + col] = direct ? in[col] & 0xFFFFFF : rgbOf(XGetPixel(const_cast<XImage*>(&image), col, row), image);
    }
  }
}

}  // namespace

// One shared-memory image, kept while captures keep the same size: the zoom
// reads the same rectangle size three times a second.
class ShmReader {
 public:
  explicit ShmReader(Display* display) : display_(display) {}
  ~ShmReader() { release(); }

  // The root's rectangle, or null when the shared-memory path failed (the
  // caller then reads through XGetImage).
  XImage* read(int x, int y, int width, int height) {
    // The image is replaced only when the size changes; the position does not matter. The returned
    // image stays owned by this reader and its pixels are overwritten by the next read, so the
    // caller must copy them and must not destroy it.
    if (!image_ || image_->width != width || image_->height != height) {
      release();
      if (!allocate(width, height)) return nullptr;
    }
    X11ErrorTrap trap(display_);
    const Bool ok = XShmGetImage(display_, DefaultRootWindow(display_), image_, x, y, AllPlanes);
    if (!ok || trap.failed()) return nullptr;
    return image_;
  }

 private:
  // Sets up in order the image header, the segment, the mapping here and the server's attachment.
  // A failure at a later step goes through release(), which undoes just the steps that were
  // reached.
  bool allocate(int width, int height) {
    const int screen = DefaultScreen(display_);
    image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                             nullptr, &info_, width, height);
    if (!image_) return false;
    // The size comes from bytes_per_line, which XShmCreateImage has worked out with the row
    // padding included.
    info_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
    if (info_.shmid < 0) return release(), false;
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    // Removed now, freed by the system once both sides detached, even if this
    // process ends without releasing it.
    shmctl(info_.shmid, IPC_RMID, nullptr);
    // shmat reports failure as -1, not null. The address is set to null so that release() does not
    // try to unmap it.
    if (info_.shmaddr == reinterpret_cast<char*>(-1)) {
      info_.shmaddr = nullptr;
      return release(), false;
    }
    // The server writes the captured pixels into the segment, so it needs write access.
    info_.readOnly = False;
    X11ErrorTrap trap(display_);
    attached_ = XShmAttach(display_, &info_) && !trap.failed();
    if (!attached_) return release(), false;
    return true;
  }

  // Can be called in any state, also twice, since each step tests what it frees and then resets
  // it.
  void release() {
    if (attached_) XShmDetach(display_, &info_);
    attached_ = false;
    if (info_.shmaddr) shmdt(info_.shmaddr);
    info_.shmaddr = nullptr;
    if (image_) {
      // The pixels belonged to the segment unmapped above, so the image is destroyed without a
      // pointer to them.
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    image_ = nullptr;
  }

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo info_{};
  bool attached_ = false;
};

LinuxGdi::LinuxGdi(LinuxX11& x11) : display_(x11.display()) {
  if (XShmQueryExtension(display_)) shm_ = std::make_unique<ShmReader>(display_);
  // major and minor hold the server's version after the query, and the test below reads them.
  int event = 0, error = 0, major = 0, minor = 2;
  // Version 0.2 names a window's pixmap.
  composite_ = XCompositeQueryExtension(display_, &event, &error) && XCompositeQueryVersion(display_, &major, &minor) &&
               (major > 0 || minor >= 2);
}

LinuxGdi::~LinuxGdi() {
  // With no context left, the call below finds no display context, ends the redirection and drops
  // the stack. The X display must still be open at this point.
  contexts_.clear();
  displayContextsChanged();
}

// Must be called after contexts_ has changed, since it works out the wanted state from the map.
// With two display contexts, deleting one leaves the state as it is; deleting the second ends the
// redirection.
void LinuxGdi::displayContextsChanged() {
  bool any = false;
  for (const auto& [handle, context] : contexts_) any = any || context.display;
  if (!composite_ || any == redirected_) return;
  X11ErrorTrap trap(display_);
  if (any)
    XCompositeRedirectSubwindows(display_, DefaultRootWindow(display_), CompositeRedirectAutomatic);
  else
    XCompositeUnredirectSubwindows(display_, DefaultRootWindow(display_), CompositeRedirectAutomatic);
  // If the redirection fails this stays false, so captures show the screen as it is and the next
  // display context tries again.
  redirected_ = any && !trap.failed();
  // The stack is followed only while a capture can need it.
  if (redirected_ && !stacking_)
    stacking_ = std::make_unique<X11Stacking>(display_);
  else if (!redirected_)
    stacking_.reset();
}

bool LinuxGdi::usesSharedMemory() const { return shm_ != nullptr; }

bool LinuxGdi::getCursorPos(CursorPoint& point) {
  Window rootReturn = None, child = None;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display_, DefaultRootWindow(display_), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
    return false;  // the pointer is on another screen
  point = {rootX, rootY};
  return true;
}

Handle LinuxGdi::createDCA(const char* driver, const char*, const char*, const void*) {
  // The comparison is exact, so "display" in lower case gives 0. The other arguments are not used.
  if (!driver || std::strcmp(driver, "DISPLAY") != 0) return 0;
  const Handle dc = newHandle();
  contexts_[dc] = Context{true, 0};
  displayContextsChanged();
  return dc;
}

Handle LinuxGdi::createCompatibleDC(Handle dc) {
  // Zero is accepted as a source context; another handle must name an existing one.
  if (dc != 0 && !contexts_.count(dc)) return 0;
  const Handle memory = newHandle();
  // The blits fetch the selected bitmap with at(), which throws when it is missing, so a new
  // context gets a bitmap at once.
  const Handle stock = adoptBitmap(Bitmap{1, 1, {0}});
  contexts_[memory] = Context{false, stock};
  stockBitmaps_[memory] = stock;
  return memory;
}

Handle LinuxGdi::createCompatibleBitmap(Handle dc, int width, int height) {
  // The context must exist, so 0 is refused here, unlike in createCompatibleDC. The new bitmap is
  // all zero, which is black.
  if (!contexts_.count(dc) || width <= 0 || height <= 0 || width > 32767 || height > 32767) return 0;
  return adoptBitmap(Bitmap{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)});
}

// The caller must supply width * height pixels, as the blits index by these sizes without checking
// the vector. Handles for bitmaps and contexts come from one counter, so a number does not name
// both.
Handle LinuxGdi::adoptBitmap(Bitmap pixels) {
  const Handle bitmap = newHandle();
  bitmaps_[bitmap] = std::move(pixels);
  return bitmap;
}

const Bitmap* LinuxGdi::bitmap(Handle bitmap) const {
  // The pointer leads into the map and stays valid while other bitmaps come and go, until this one
  // is deleted.
  auto it = bitmaps_.find(bitmap);
  return it == bitmaps_.end() ? nullptr : &it->second;
}

bool LinuxGdi::isSelected(Handle bitmap) const {
  for (const auto& [handle, context] : contexts_)
    if (context.selected == bitmap) return true;
  return false;
}

Handle LinuxGdi::selectObject(Handle dc, Handle object) {
  auto it = contexts_.find(dc);
  if (it == contexts_.end() || it->second.display || !bitmaps_.count(object)) return 0;
  // A bitmap is selected into one context at a time.
  if (it->second.selected != object && isSelected(object)) return 0;
  // The caller gets the earlier bitmap back so that it can select it again before deleting its
  // own.
  const Handle before = it->second.selected;
  it->second.selected = object;
  return before;
}

bool LinuxGdi::readScreen(Bitmap& target, int x, int y, int width, int height, int srcX, int srcY) {
  const int screen = DefaultScreen(display_);
  // The part of the source rectangle that lies on the screen and, moved to
  // the target, inside the bitmap.
  int left = std::max({srcX, 0, srcX - x});
  // In both directions three limits apply: the requested rectangle, the screen, and the target's
  // edge moved into screen coordinates. With x = -10, srcX = 100, width = 100 and a target 50
  // wide, left is 110 and right is 160, so 50 columns are read and toX is 0.
  int top = std::max({srcY, 0, srcY - y});
  const int right = std::min({srcX + width, DisplayWidth(display_, screen), srcX - x + target.width});
  const int bottom = std::min({srcY + height, DisplayHeight(display_, screen), srcY - y + target.height});
  if (left >= right || top >= bottom) return true;  // nothing on the screen: the bitmap stays as it is
  const int w = right - left, h = bottom - top;
  const int toX = x + (left - srcX), toY = y + (top - srcY);
  XImage* shared = shm_ ? shm_->read(left, top, w, h) : nullptr;
  if (shared) {
    copyImage(*shared, target, toX, toY);
  } else {
    X11ErrorTrap trap(display_);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left, top, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image || trap.failed()) {
      if (image) XDestroyImage(image);
      return false;
    }
    copyImage(*image, target, toX, toY);
    XDestroyImage(image);
  }
  // This comes after the plain copy because it overwrites the parts where a kept-out window shows.
  if (redirected_ && keptOutOfCapture) fillKeptOut(target, toX, toY, left, top, w, h);
  return true;
}

namespace {

// The right and bottom edges are exclusive, so boxes that merely touch have an empty intersection:
// 0..10 and 10..20 give 10..10.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
  Box operator&(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
};

// The child of the root that holds `window` (its frame, under a reparenting
// window manager), or None.
Window topLevelOf(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  for (Window w = window; w != None;) {
    const Window parent = x11Parent(display, w);
    if (parent == root) return w;
    w = parent;
  }
  return None;
}

// A mapped window's outer box on the screen, border included.
bool outerBox(Display* display, Window window, Box& box) {
  XWindowAttributes attributes{};
  // An InputOnly window has no pixels and hides nothing, so it counts as having no box.
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
      attributes.c_class != InputOutput)
    return false;
  // X gives the position relative to the parent, which is the screen position only for a child of
  // the root. The width leaves out the border: at x = 100, width 400 and border 2, the right edge
  // is 504.
  box = {attributes.x, attributes.y, attributes.x + attributes.width + 2 * attributes.border_width,
         attributes.y + attributes.height + 2 * attributes.border_width};
  return true;
}

}  // namespace

void LinuxGdi::fillKeptOut(Bitmap& target, int toX, int toY, int left, int top, int w, int h) {
  // A window can disappear between the event that listed it and the requests below; the trap
  // covers the X errors that causes.
  X11ErrorTrap trap(display_);
  const Box captured{left, top, left + w, top + h};
  std::vector<Window> keptOut;
  std::vector<Box> holes;
  for (Handle handle : keptOutOfCapture()) {
    const Window frame = topLevelOf(display_, static_cast<Window>(handle));
    Box box;
    if (frame == None || !outerBox(display_, frame, box) || (box & captured).empty()) continue;
    keptOut.push_back(frame);
    // Holes are in screen coordinates and cut to the captured rectangle, so the pixels outside
    // them keep what the screen showed.
    holes.push_back(box & captured);
  }
  if (holes.empty()) return;
  // Beneath everything: black, where no window lies.
  for (const Box& hole : holes)
    for (int y = hole.top; y < hole.bottom; ++y)
      for (int x = hole.left; x < hole.right; ++x) {
        const int tx = toX + x - left, ty = toY + y - top;
        if (tx >= 0 && ty >= 0 && tx < target.width && ty < target.height)
          target.pixels[static_cast<std::size_t>(ty) * target.width + tx] = 0;
      }
  // The stack as the root's events left it, bottom to top.
  for (const X11Stacking::Child& child : stacking_->children()) {
    // Bottom to top matters: a higher window is drawn later and covers the lower ones, as on the
    // screen.
    if (!child.viewable || !child.inputOutput) continue;
    if (std::find(keptOut.begin(), keptOut.end(), child.window) != keptOut.end()) continue;
    const Box box{child.x, child.y, child.x + child.width + 2 * child.border, child.y + child.height + 2 * child.border};
    for (const Box& hole : holes) {
      const Box part = box & hole;
      if (part.empty()) continue;
      // Naming the pixmap works only while the window is redirected. The pixmap includes the
      // border, so offsets into it are taken from the outer box.
      const Pixmap pixmap = XCompositeNameWindowPixmap(display_, child.window);
      XImage* image = XGetImage(display_, pixmap, part.left - box.left, part.top - box.top,
                                static_cast<unsigned>(part.right - part.left),
                                static_cast<unsigned>(part.bottom - part.top), AllPlanes, ZPixmap);
      // If the window could not be read, the hole keeps what was drawn beneath it.
      if (image) {
        copyImage(*image, target, toX + part.left - left, toY + part.top - top);
        XDestroyImage(image);
      }
      XFreePixmap(display_, pixmap);
    }
  }
}

bool LinuxGdi::bitBlt(Handle dst, int x, int y, int width, int height, Handle src, int srcX, int srcY,
                      std::uint32_t rop) {
  auto to = contexts_.find(dst);
  auto from = contexts_.find(src);
  if (to == contexts_.end() || from == contexts_.end() || to->second.display || width < 0 || height < 0) return false;
  if (rop == kBlackness) return patBlt(dst, x, y, width, height, rop);
  if (rop != kSrcCopy) return false;
  Bitmap& target = bitmaps_.at(to->second.selected);
  if (from->second.display) return readScreen(target, x, y, width, height, srcX, srcY);
  // Without the copy, moving a bitmap one column to the right within itself would read pixels
  // already overwritten and smear the first column across.
  const Bitmap source = bitmaps_.at(from->second.selected);  // a copy: source and target may be one bitmap
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const int sx = srcX + col, sy = srcY + row, tx = x + col, ty = y + row;
      if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) continue;
      if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
      target.pixels[static_cast<std::size_t>(ty) * target.width + tx] =
          source.pixels[static_cast<std::size_t>(sy) * source.width + sx];
    }
  return true;
}

bool LinuxGdi::patBlt(Handle dc, int x, int y, int width, int height, std::uint32_t rop) {
  auto it = contexts_.find(dc);
  if (it == contexts_.end() || it->second.display || rop != kBlackness) return false;
  Bitmap& target = bitmaps_.at(it->second.selected);
  // The loop bounds are clamped instead of testing each pixel: y = -5 with height 8 clears rows 0
  // to 2.
  for (int row = std::max(y, 0); row < std::min(y + height, target.height); ++row)
    for (int col = std::max(x, 0); col < std::min(x + width, target.width); ++col)
      target.pixels[static_cast<std::size_t>(row) * target.width + col] = 0;
  return true;
}

bool LinuxGdi::deleteObject(Handle object) {
  if (!bitmaps_.count(object)) return false;
  // A selected bitmap is still needed by its context, so another must be selected there first.
  if (isSelected(object)) return false;
  bitmaps_.erase(object);
  return true;
}

bool LinuxGdi::deleteDC(Handle dc) {
  auto it = contexts_.find(dc);
  if (it == contexts_.end()) return false;
  // Read before the erase, which invalidates the iterator. The erase must in turn come before
  // displayContextsChanged, or the dying context would still count.
  const bool display = it->second.display;
  contexts_.erase(it);
  if (display) displayContextsChanged();
  // The context's own 1 x 1 bitmap goes with it; a bitmap selected in its
  // place stays with its owner.
  if (auto stock = stockBitmaps_.find(dc); stock != stockBitmaps_.end()) {
    bitmaps_.erase(stock->second);
    stockBitmaps_.erase(stock);
  }
  return true;
}

}  // namespace quelby
