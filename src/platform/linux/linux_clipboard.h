// The system clipboard on an X11 desktop: the CLIPBOARD selection, served
// through GTK. A bitmap set here is offered to other programs as an image
// (image/png and the other image types GTK can write); reading a bitmap
// back gives this program's own one while it holds the selection, else the
// image another program offers.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "platform/clipboard.h"
#include "platform/linux/linux_gdi.h"

namespace quelby {

class LinuxClipboard : public Clipboard {
 public:
  explicit LinuxClipboard(LinuxGdi& gdi);
  ~LinuxClipboard() override;

  bool openClipboard(Handle owner) override;
  bool emptyClipboard() override;
  Handle setClipboardData(unsigned format, Handle object) override;
  Handle getClipboardData(unsigned format) override;
  bool closeClipboard() override;

  // True while the selection holds this program's bitmap.
  bool ownsSelection() const { return owned_ != 0; }

 private:
  static void provide(GtkClipboard*, GtkSelectionData* data, guint, gpointer self);
  static void lost(GtkClipboard*, gpointer self);
  void releaseOwned();

  LinuxGdi& gdi_;
  GtkClipboard* clipboard_;
  bool open_ = false;
  // The bitmap the selection offers; the clipboard owns it.
  Handle owned_ = 0;
  // Bitmaps read from another program, valid until the clipboard closes.
  std::vector<Handle> readBack_;
};

}  // namespace quelby
