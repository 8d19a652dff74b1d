/*
 * Shows the program's tray icon through GtkStatusIcon and turns its mouse signals into Windows
 * message numbers. The constructor creates the status icon and connects two static handlers with
 * the object itself as their data; they hand clicks to deliver(). changed() pushes the current tip
 * and picture into the same status icon.
 */
#include <gtk/gtk.h>

#include "platform/linux/linux_tray_icon.h"

namespace quelby {

namespace {

void freePixels(guchar* pixels, gpointer) { g_free(pixels); }

// The picture for GTK, or null for none.
GdkPixbuf* pixbufOf(const LinuxIconImage* image) {
  if (!image || image->width <= 0 || image->height <= 0) return nullptr;
  auto* rgba = static_cast<guchar*>(g_malloc(image->argb.size() * 4));
  for (std::size_t i = 0; i < image->argb.size(); ++i) {
    const std::uint32_t p = image->argb[i];
    // Shifting the value instead of copying memory gives GTK's R, G, B, A order on any byte order:
    // 0x80FF4020 becomes FF 40 20 80.
    rgba[i * 4] = static_cast<guchar>(p >> 16);
    rgba[i * 4 + 1] = static_cast<guchar>(p >> 8);
    rgba[i * 4 + 2] = static_cast<guchar>(p);
    rgba[i * 4 + 3] = static_cast<guchar>(p >> 24);
  }
  // The pixbuf uses this buffer without copying it and calls freePixels when its last reference
  // goes, so it must come from g_malloc and not be freed here.
  return gdk_pixbuf_new_from_data(rgba, GDK_COLORSPACE_RGB, TRUE, 8, image->width, image->height, image->width * 4,
                                  freePixels, nullptr);
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

// The XEmbed system tray, through GtkStatusIcon.
class XembedIcon : public TrayIcon {
 public:
  XembedIcon(const TrayProgram& program, const NotifyRec& rec, std::string tip) : TrayIcon(program, rec, std::move(tip)) {
    status_ = gtk_status_icon_new();
    setPicture();
    gtk_status_icon_set_name(status_, "quelby");
    gtk_status_icon_set_title(status_, tip_.c_str());
    gtk_status_icon_set_tooltip_text(status_, tip_.c_str());
    g_signal_connect(status_, "button-press-event", G_CALLBACK(onButton), this);
    g_signal_connect(status_, "popup-menu", G_CALLBACK(onMenu), this);
    gtk_status_icon_set_visible(status_, TRUE);
  }
  ~XembedIcon() override {
    // Disconnects both handlers, found by their data pointer, before the rest is torn down, so no
    // later signal can reach a destroyed object.
    g_signal_handlers_disconnect_by_data(status_, this);
    gtk_status_icon_set_visible(status_, FALSE);
    g_object_unref(status_);
  }
  const char* kind() const override { return "xembed"; }

 private:
  void changed() override {
    gtk_status_icon_set_tooltip_text(status_, tip_.c_str());
    gtk_status_icon_set_title(status_, tip_.c_str());
    setPicture();
  }
  void setPicture() {
    if (GdkPixbuf* picture = pixbufOf(image())) {
      gtk_status_icon_set_from_pixbuf(status_, picture);
      // The status icon holds its own reference, so this one is dropped.
      g_object_unref(picture);
    } else {
      gtk_status_icon_set_from_icon_name(status_, "quelby");
    }
  }
  static gboolean onButton(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
    // GTK reports a double click as single presses followed by GDK_2BUTTON_PRESS; acting on that
    // event alone delivers one message per double click.
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS)
      static_cast<XembedIcon*>(self)->deliver(kWmLButtonDblClk, false);
    // FALSE lets GTK go on handling the press; TRUE would keep a right click from raising
    // popup-menu.
    return FALSE;
  }
  static void onMenu(GtkStatusIcon*, guint, guint, gpointer self) {
    static_cast<XembedIcon*>(self)->deliver(kWmRButtonUp, false);
  }

  GtkStatusIcon* status_;
};

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace

std::unique_ptr<TrayIcon> makeXembedIcon(const TrayProgram& program, const NotifyRec& rec, std::string tip) {
  return std::make_unique<XembedIcon>(program, rec, std::move(tip));
}

}  // namespace quelby
