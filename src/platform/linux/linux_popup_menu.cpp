#include "platform/linux/linux_popup_menu.h"

#include <gtk/gtk.h>

namespace quelby {

namespace {

// How long a menu that could not take the pointer and keyboard is tried again.
constexpr gint64 kMenuGrabWaitMicroseconds = 1500000;

struct MenuRun {
  GMainLoop* loop = nullptr;
  int chosen = -1;
};

struct ItemChoice {
  MenuRun* run;
  int position;
};

}  // namespace

int runPopupMenu(const std::vector<std::string>& items, bool mnemonics) {
  if (items.empty()) return -1;
  MenuRun run;
  GtkWidget* menu = gtk_menu_new();
  std::vector<ItemChoice> choices(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    GtkWidget* entry = nullptr;
    if (mnemonics && items[i] == "-") {
      entry = gtk_separator_menu_item_new();
    } else {
      entry = mnemonics ? gtk_menu_item_new_with_mnemonic(items[i].c_str()) : gtk_menu_item_new_with_label(items[i].c_str());
      choices[i] = {&run, static_cast<int>(i)};
      g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                         auto* choice = static_cast<ItemChoice*>(data);
                         choice->run->chosen = choice->position;
                       }),
                       &choices[i]);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  gtk_widget_show_all(menu);
  run.loop = g_main_loop_new(nullptr, FALSE);
  // "deactivate" comes before an item's "activate": the loop ends once both
  // have been handled.
  g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                     g_idle_add(+[](gpointer loop) -> gboolean {
                       g_main_loop_quit(static_cast<GMainLoop*>(loop));
                       return G_SOURCE_REMOVE;
                     }, static_cast<MenuRun*>(data)->loop);
                   }),
                   &run);
  // At the pointer: from the event that asked for the menu where there is
  // one, else (a hotkey, a posted task) at the pointer's place on the screen.
  GdkEvent* event = gtk_get_current_event();
  // A menu shows only once it has the pointer and the keyboard to itself.
  // While the server still holds them for the keys that asked for it (a
  // hotkey on a busy machine), the menu's grab fails and it stays hidden:
  // it is tried again for a while, the pending events handled between.
  const gint64 giveUp = g_get_monotonic_time() + kMenuGrabWaitMicroseconds;
  for (;;) {
    if (event != nullptr) {
      gtk_menu_popup_at_pointer(GTK_MENU(menu), event);
    } else {
      GdkDisplay* display = gdk_display_get_default();
      GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
      GdkScreen* screen = nullptr;
      GdkRectangle at{0, 0, 1, 1};
      gdk_device_get_position(pointer, &screen, &at.x, &at.y);
      gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_screen_get_root_window(screen), &at, GDK_GRAVITY_NORTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, nullptr);
    }
    if (gtk_widget_get_visible(menu) || g_get_monotonic_time() >= giveUp) break;
    g_usleep(20000);
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  }
  if (event != nullptr) gdk_event_free(event);
  if (gtk_widget_get_visible(menu)) g_main_loop_run(run.loop);
  g_main_loop_unref(run.loop);
  gtk_widget_destroy(menu);
  return run.chosen;
}

int LinuxPopupMenus::trackPopupMenu(const std::vector<std::string>& items) {
  // The items are shown as they are: an ampersand or underscore is shown.
  return runPopupMenu(items, false);
}

}  // namespace quelby
