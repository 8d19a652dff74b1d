#include "platform/linux/linux_loop.h"

#include <gtk/gtk.h>

#include <cmath>
#include <string>

namespace quelby {

namespace {

class LinuxTimer : public Timer {
 public:
  LinuxTimer(int intervalMs, std::function<void()> onTick)
      : interval_(intervalMs < 0 ? 0 : intervalMs), onTick_(std::move(onTick)) {}
  ~LinuxTimer() override { stop(); }

  void setEnabled(bool on) override {
    stop();
    enabled_ = on;
    if (on) start();
  }
  bool enabled() const override { return enabled_; }
  void setInterval(int milliseconds) override {
    interval_ = milliseconds < 0 ? 0 : milliseconds;
    if (enabled_) {
      stop();
      start();
    }
  }
  int interval() const override { return interval_; }

 private:
  // An interval of 0 never ticks, as a Windows timer control of interval 0.
  void start() {
    if (interval_ > 0) source_ = g_timeout_add(static_cast<guint>(interval_), &LinuxTimer::tick, this);
  }
  void stop() {
    if (source_ != 0) g_source_remove(source_);
    source_ = 0;
  }
  static gboolean tick(gpointer data) {
    auto* self = static_cast<LinuxTimer*>(data);
    // A copy: the tick may delete its own timer.
    std::function<void()> onTick = self->onTick_;
    if (onTick) onTick();
    return G_SOURCE_CONTINUE;
  }

  int interval_;
  bool enabled_ = false;
  guint source_ = 0;
  std::function<void()> onTick_;
};

// The program's window that has the activation now, to own the box.
GtkWindow* activeWindow() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* active = nullptr;
  for (GList* w = windows; w != nullptr; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    if (gtk_window_is_active(window) && gtk_widget_get_visible(GTK_WIDGET(window))) active = window;
  }
  g_list_free(windows);
  return active;
}

}  // namespace

LinuxLoop::LinuxLoop() = default;

LinuxLoop::~LinuxLoop() {
  if (wakeSource_ != 0) g_source_remove(wakeSource_);
}

std::unique_ptr<Timer> LinuxLoop::createTimer(int intervalMs, bool enabled, std::function<void()> onTick) {
  auto timer = std::make_unique<LinuxTimer>(intervalMs, std::move(onTick));
  if (enabled) timer->setEnabled(true);
  return timer;
}

void LinuxLoop::doEvents() {
  // Every event pending now; the posted tasks wait for the top-level loop.
  int guard = 0;
  while (g_main_context_pending(nullptr) && guard++ < 10000) g_main_context_iteration(nullptr, FALSE);
}

void LinuxLoop::waitEvents(double seconds) {
  const guint ms = seconds <= 0 ? 0 : seconds >= 4e6 ? 4000000000u : static_cast<guint>(std::ceil(seconds * 1000.0));
  if (ms > 0) {
    bool expired = false;
    const guint source = g_timeout_add(ms, [](gpointer flag) -> gboolean {
      *static_cast<bool*>(flag) = true;
      return G_SOURCE_REMOVE;
    }, &expired);
    g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(source);
  }
  doEvents();
}

double LinuxLoop::now() { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

int LinuxLoop::messageBox(const MessageBoxRequest& request) {
  const bool question = request.buttons == MsgButtons::YesNo;
  GtkWidget* box = gtk_message_dialog_new(activeWindow(), GTK_DIALOG_MODAL,
                                          request.warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_OTHER,
                                          question ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s", request.text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), request.caption.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  if (question) gtk_dialog_set_default_response(GTK_DIALOG(box), request.defaultButton == 2 ? GTK_RESPONSE_NO : GTK_RESPONSE_YES);
  else gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  gtk_window_present(GTK_WINDOW(box));
  const int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  switch (response) {
    case GTK_RESPONSE_YES:
      return kIdYes;
    case GTK_RESPONSE_NO:
      return kIdNo;
    default:
      // Closed without an answer: a question counts as answered No.
      return question ? kIdNo : kIdOk;
  }
}

void LinuxLoop::runPosts() {
  while (!posts_.empty()) {
    std::function<void()> task = std::move(posts_.front());
    posts_.pop_front();
    task();
  }
}

void LinuxLoop::run() {
  quitting_ = false;
  running_ = true;
  runPosts();
  // Handlers (and the nested loops inside them) run within one iteration;
  // the posted tasks run between iterations, when none of them is running.
  while (!quitting_) {
    g_main_context_iteration(nullptr, TRUE);
    runPosts();
  }
  running_ = false;
}

void LinuxLoop::quit() {
  quitting_ = true;
  g_main_context_wakeup(nullptr);
}

int LinuxLoop::wake(void* data) {
  static_cast<LinuxLoop*>(data)->wakeSource_ = 0;
  return G_SOURCE_REMOVE;
}

void LinuxLoop::post(std::function<void()> task) {
  posts_.push_back(std::move(task));
  // An idle source ends the top-level loop's wait.
  if (wakeSource_ == 0) wakeSource_ = g_idle_add(&LinuxLoop::wake, this);
}

}  // namespace quelby
