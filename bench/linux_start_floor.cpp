// The floor of the Linux program's start: one GTK window with one button and
// one tray icon, through the program's own tray (a StatusNotifierItem where a
// watcher with a host runs, else the XEmbed tray), then the main loop. It
// runs until it is ended. bench/linux_start.sh measures it beside quelby.
#include <cstring>

#include "platform/linux/linux_codepage.h"
#include "platform/linux/linux_tray.h"
#include "platform/linux/linux_x11.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) return 1;
  quelby::LinuxX11 x11(gdk_x11_display_get_xdisplay(gdk_display_get_default()));
  quelby::LinuxCodePage codePage;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Start floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 480, 244);
  gtk_container_add(GTK_CONTAINER(window), gtk_button_new_with_label("Button"));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);

  // A 32 x 32 icon of one colour, as the program gives its own.
  quelby::LinuxIconImage image;
  image.width = image.height = 32;
  image.argb.assign(32 * 32, 0xFF2050E0u);
  x11.addIcon(1, image);
  quelby::LinuxTray tray(x11, codePage, [](std::uint32_t) { return nullptr; });
  quelby::NotifyRec rec;
  rec.cbSize = sizeof rec;
  rec.hWnd = static_cast<std::uint32_t>(GDK_WINDOW_XID(gtk_widget_get_window(window)));
  rec.uID = 1;
  rec.uFlags = quelby::kNifMessage | quelby::kNifIcon | quelby::kNifTip;
  rec.uCallbackMessage = 0x0400;
  rec.hIcon = 1;
  std::strcpy(rec.szTip, "Start floor");
  if (!tray.notifyIcon(quelby::kNimAdd, rec)) return 1;
  gtk_main();
  return 0;
}
