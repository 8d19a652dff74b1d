// Painting pictures into the simulated picture areas.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/clipboard.h"
#include "platform/sim/sim_gdi.h"
#include "platform/sim/sim_ui.h"

namespace quelby::sim {

namespace {

// The standard sunken border of a picture area, in pixels on each side.
constexpr int kPictureBorder = 2;

}  // namespace

SimSurface& SimFormPeer::surface(const std::string& name, int index) {
  Control& control = form_(name, index);
  if (control.kind() != ControlKind::Picture) throw std::logic_error(name + " is not a picture area");
  // The first request for a control creates an empty surface, which the block below sizes and
  // fills.
  SimSurface& s = surfaces_[&control];
  if (s.pixels.empty()) {
    const ControlLayout& layout = control.layout();
    const int border = layout.border ? kPictureBorder : 0;
    // Layout sizes are in twips and the border is taken off both sides: 1500 twips at 15 per pixel
    // is 100 pixels, or 96 with a border. The lower bound of 0 keeps a control smaller than its
    // border from giving a negative size.
    s.width = std::max(0, layout.width / ui_.screen().tppX - 2 * border);
    s.height = std::max(0, layout.height / ui_.screen().tppY - 2 * border);
    s.pixels.assign(static_cast<std::size_t>(s.width) * s.height, kSimBlank);
  }
  return s;
}

void SimFormPeer::paintPicture(Control& control, unsigned format, Handle picture, float widthTwips,
                               float heightTwips) {
  if (destroyed_ || !ui_.gdi) return;
  if (format != kCfBitmap) throw std::logic_error("the simulated desktop paints bitmaps only");
  const SimBitmap* bitmap = ui_.gdi->bitmap(picture);
  // A handle without a bitmap, or a bitmap without area, leaves the surface untouched and is not
  // counted as a paint.
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return;
  SimSurface& s = surface(control.name(), control.index());
  // The target size is rounded to the nearest pixel, and one that rounds to 0 is skipped below,
  // which also keeps the divisions by dstW and dstH valid.
  const int dstW = static_cast<int>(std::lround(widthTwips / static_cast<float>(ui_.screen().tppX)));
  const int dstH = static_cast<int>(std::lround(heightTwips / static_cast<float>(ui_.screen().tppY)));
  if (dstW <= 0 || dstH <= 0) return;
  ++s.paints;
  // Nearest-neighbour stretch of the whole picture to dstW x dstH, clipped to the surface.
  const int rows = std::min(dstH, s.height), columns = std::min(dstW, s.width);
  std::vector<int> sourceColumn(static_cast<std::size_t>(std::max(0, columns)));
  // Source columns are worked out once and reused for each row. A bitmap 4 wide stretched to 8
  // reads columns 0, 0, 1, 1, 2, 2, 3, 3. The product is formed in 64 bits so that large sizes do
  // not overflow an int.
  for (int x = 0; x < columns; ++x)
    sourceColumn[x] = static_cast<int>(static_cast<long long>(x) * bitmap->width / dstW);
  for (int y = 0; y < rows; ++y) {
    const int sy = static_cast<int>(static_cast<long long>(y) * bitmap->height / dstH);
    const std::uint32_t* from = bitmap->pixels.data() + static_cast<std::size_t>(sy) * bitmap->width;
    std::uint32_t* to = s.pixels.data() + static_cast<std::size_t>(y) * s.width;
    const int* column = sourceColumn.data();
    for (int x = 0; x < columns; ++x) to[x] = from[column[x]];
  }
}

}  // namespace quelby::sim
