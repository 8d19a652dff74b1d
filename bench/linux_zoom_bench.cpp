// The spot zoom's tick on the Linux platform against its floor, in a desktop
// of its own (bench/linux_start.sh runs it on Xvfb with openbox).
//
// The tick is SpotZoom's own on the program's platform, run back to back
// with its timer stopped and the pointer standing still. The floor does the
// tick's observable work in the fewest calls, everything kept that can be:
// it reads the pointer, reads the 120 x 80 pixels around it from the screen
// (MIT-SHM into a kept image where the server has it, else XGetImage), makes
// them a picture, takes the CLIPBOARD selection offering it as an image, and
// paints it at 240 x 160 into a window of its own. After each tick and each
// floor run the toolkit paints what is pending and the server catches up.
//
//   quelby_linux_zoom_bench

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_results.h"
#include "platform/form.h"
#include "platform/linux/linux_platform.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "zoom/spot_zoom.h"
#include "platform/linux/linux_x11.h"

// Xlib after the program's headers: its macros (None, Bool) would rename their names.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

namespace {

constexpr int kWidth = 120, kHeight = 80;

double seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Paints what is pending and waits for the server.
void settle(Display* display) {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_all_updates();
  G_GNUC_END_IGNORE_DEPRECATIONS
  XSync(display, False);
}

class Floor {
 public:
  explicit Floor(Display* display) : display_(display) {
    window_ = gtk_window_new(GTK_WINDOW_POPUP);
    area_ = gtk_drawing_area_new();
    gtk_widget_set_size_request(area_, 2 * kWidth, 2 * kHeight);
    gtk_container_add(GTK_CONTAINER(window_), area_);
    g_signal_connect(area_, "draw", G_CALLBACK(draw), this);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    gtk_widget_show_all(window_);
    const int screen = DefaultScreen(display);
    if (XShmQueryExtension(display)) {
      image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                               nullptr, &info_, kWidth, kHeight);
      info_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line * image_->height), IPC_CREAT | 0600);
      info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
      info_.readOnly = False;
      XShmAttach(display, &info_);
      XSync(display, False);
      shmctl(info_.shmid, IPC_RMID, nullptr);
    }
    clipboard_ = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_image_targets(list, 0, TRUE);
    targets_ = gtk_target_table_new_from_list(list, &count_);
    gtk_target_list_unref(list);
  }
  ~Floor() {
    if (picture_) cairo_surface_destroy(picture_);
    gtk_target_table_free(targets_, count_);
    gtk_widget_destroy(window_);
  }
  bool shared() const { return image_ != nullptr; }

  void run() {
    ::Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    XImage* read = image_;
    if (image_)
      XShmGetImage(display_, DefaultRootWindow(display_), image_, x - 35, y - 20, AllPlanes);
    else
      read = XGetImage(display_, DefaultRootWindow(display_), x - 35, y - 20, kWidth, kHeight, AllPlanes, ZPixmap);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    unsigned char* to = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    for (int row = 0; row < kHeight; ++row)
      for (int col = 0; col < kWidth; ++col)
        *reinterpret_cast<std::uint32_t*>(to + row * stride + col * 4) =
            static_cast<std::uint32_t>(XGetPixel(read, col, row)) & 0xFFFFFFu;
    cairo_surface_mark_dirty(picture);
    if (read != image_) XDestroyImage(read);
    if (picture_) cairo_surface_destroy(picture_);
    picture_ = picture;
    gtk_clipboard_set_with_data(clipboard_, targets_, static_cast<guint>(count_), provide, nullptr, this);
    gtk_widget_queue_draw(area_);
  }

 private:
  static gboolean draw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* floor = static_cast<Floor*>(self);
    if (!floor->picture_) return FALSE;
    cairo_scale(cr, 2, 2);
    cairo_set_source_surface(cr, floor->picture_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    return TRUE;
  }
  static void provide(GtkClipboard*, GtkSelectionData* data, guint, gpointer self) {
    auto* floor = static_cast<Floor*>(self);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(floor->picture_, 0, 0, kWidth, kHeight);
    gtk_selection_data_set_pixbuf(data, pixbuf);
    g_object_unref(pixbuf);
  }

  Display* display_;
  GtkWidget* window_ = nullptr;
  GtkWidget* area_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo info_{};
  GtkClipboard* clipboard_ = nullptr;
  GtkTargetEntry* targets_ = nullptr;
  int count_ = 0;
  cairo_surface_t* picture_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!quelby::LinuxPlatform::startToolkit(argc, argv, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  quelby::LinuxPlatform platform;
  Display* display = platform.x11().display();
  quelby::App app(platform.services);
  app.start();
  quelby::SpotZoom& zoom = app.spotZoom();
  zoom.show();
  zoom.form().timer("tmrZoom").setEnabled(false);  // the ticks run back to back below
  settle(display);
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 400, 300);
  settle(display);
  Floor floor(display);
  for (int i = 0; i < 20; ++i) {
    zoom.tmrZoom_Timer();
    settle(display);
    floor.run();
    settle(display);
  }
  constexpr int kRounds = 15, kPerRound = 50;
  std::vector<double> ticks, floors;
  for (int round = 0; round < kRounds; ++round) {
    const double t0 = seconds();
    for (int i = 0; i < kPerRound; ++i) {
      floor.run();
      settle(display);
    }
    const double t1 = seconds();
    for (int i = 0; i < kPerRound; ++i) {
      zoom.tmrZoom_Timer();
      settle(display);
    }
    const double t2 = seconds();
    floors.push_back((t1 - t0) / kPerRound);
    ticks.push_back((t2 - t1) / kPerRound);
  }
  const double tick = quelby::bench::median(ticks), base = quelby::bench::median(floors);
  std::printf("| Linux zoom tick (SpotZoom, %s) | %.1f us | %.2f |\n", floor.shared() ? "MIT-SHM" : "XGetImage",
              tick * 1e6, tick / base);
  std::printf("| Linux zoom floor (pointer, 120x80 read, CLIPBOARD, painted 240x160) | %.1f us | 1.00 |\n", base * 1e6);
  zoom.unload();
  app.mainWindow().unload();
  settle(display);
  return 0;
}
