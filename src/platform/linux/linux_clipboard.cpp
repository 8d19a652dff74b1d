/*
 * Offers one bitmap as the CLIPBOARD selection and reads pictures back from other programs. Data
 * moves only between openClipboard and closeClipboard: a set bitmap passes into owned_, and GTK
 * calls provide() to convert it whenever a program asks. lost() frees it once the selection goes
 * elsewhere or is cleared. Pictures read from others become bitmaps in gdi_, listed in readBack_
 * and deleted on closing.
 */
#include "platform/linux/linux_clipboard.h"

namespace quelby {

namespace {

void freePixels(guchar* pixels, gpointer) { g_free(pixels); }

// Rows are packed without padding, so pixel i starts at byte i * 3; 0x00112233 becomes 11 22 33.
// The pixbuf takes over the buffer and frees it through freePixels.
GdkPixbuf* pixbufOf(const Bitmap& bitmap) {
  const int stride = bitmap.width * 3;
  auto* rgb = static_cast<guchar*>(g_malloc(static_cast<gsize>(stride) * bitmap.height));
  for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
    const std::uint32_t p = bitmap.pixels[i];
    rgb[i * 3] = static_cast<guchar>(p >> 16);
    rgb[i * 3 + 1] = static_cast<guchar>(p >> 8);
    rgb[i * 3 + 2] = static_cast<guchar>(p);
  }
  return gdk_pixbuf_new_from_data(rgb, GDK_COLORSPACE_RGB, FALSE, 8, bitmap.width, bitmap.height, stride, freePixels,
                                  nullptr);
}

Bitmap bitmapOf(GdkPixbuf* pixbuf) {
  Bitmap bitmap;
  bitmap.width = gdk_pixbuf_get_width(pixbuf);
  bitmap.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
  bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) {
      // Rows may be padded and pixels may carry a fourth alpha byte, so the address uses the
      // pixbuf's own stride and channel count; alpha is dropped.
      const guchar* p = data + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * channels;
      bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width + x] =
          (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
    }
  return bitmap;
}

}  // namespace

LinuxClipboard::LinuxClipboard(LinuxGdi& gdi) : gdi_(gdi), clipboard_(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {}

// Storing comes first because it calls provide(), which still needs the owned bitmap.
LinuxClipboard::~LinuxClipboard() {
  // A clipboard manager that runs keeps the picture once the program ends.
  if (owned_) gtk_clipboard_store(clipboard_);
  closeClipboard();
  if (owned_) gtk_clipboard_clear(clipboard_);
  releaseOwned();
}

bool LinuxClipboard::openClipboard(Handle) {
  if (open_) return false;
  open_ = true;
  return true;
}

// Zeroing the handle makes a second call do nothing, so callers may follow a clear that already
// ran lost().
void LinuxClipboard::releaseOwned() {
  if (owned_) gdi_.deleteObject(owned_);
  owned_ = 0;
}

bool LinuxClipboard::emptyClipboard() {
  if (!open_) return false;
  // Clearing may call lost() at once, which frees the owned bitmap.
  if (owned_) gtk_clipboard_clear(clipboard_);
  releaseOwned();
  return true;
}

void LinuxClipboard::provide(GtkClipboard*, GtkSelectionData* data, guint, gpointer self) {
  auto* clipboard = static_cast<LinuxClipboard*>(self);
  const Bitmap* bitmap = clipboard->gdi_.bitmap(clipboard->owned_);
  if (!bitmap) return;
  GdkPixbuf* pixbuf = pixbufOf(*bitmap);
  gtk_selection_data_set_pixbuf(data, pixbuf);
  g_object_unref(pixbuf);
}

void LinuxClipboard::lost(GtkClipboard*, gpointer self) { static_cast<LinuxClipboard*>(self)->releaseOwned(); }

// On success the clipboard owns `object` and deletes it later; on 0 it stays the caller's.
Handle LinuxClipboard::setClipboardData(unsigned format, Handle object) {
  // A bitmap selected into a context still belongs to it.
  if (!open_ || format != kCfBitmap || !gdi_.bitmap(object) || gdi_.isSelected(object)) return 0;
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_image_targets(list, 0, TRUE);
  int count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  // Taking the selection again drops what it held before (lost() runs).
  const gboolean taken = gtk_clipboard_set_with_data(clipboard_, targets, static_cast<guint>(count), provide, lost, this);
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(list);
  if (!taken) return 0;
  // Must precede the assignment, or it would delete the new bitmap.
  releaseOwned();
  owned_ = object;
  // A null list marks all offered targets as storable, which the destructor's store relies on.
  gtk_clipboard_set_can_store(clipboard_, nullptr, 0);
  return object;
}

Handle LinuxClipboard::getClipboardData(unsigned format) {
  if (!open_ || format != kCfBitmap) return 0;
  if (owned_) return owned_;
  // Runs the main loop while waiting, so other handlers can run before it returns.
  GdkPixbuf* pixbuf = gtk_clipboard_wait_for_image(clipboard_);
  if (!pixbuf) return 0;
  const Handle bitmap = gdi_.adoptBitmap(bitmapOf(pixbuf));
  g_object_unref(pixbuf);
  readBack_.push_back(bitmap);
  return bitmap;
}

bool LinuxClipboard::closeClipboard() {
  if (!open_) return false;
  for (Handle bitmap : readBack_) gdi_.deleteObject(bitmap);
  readBack_.clear();
  open_ = false;
  return true;
}

}  // namespace quelby
