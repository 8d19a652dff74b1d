// One form on GTK 3: a top-level GtkWindow whose client area is a GtkLayout
// (below the menu bar, if the form has one), every control placed at its
// layout's position converted from twips to pixels. A frame is a GtkLayout of
// its own, its border and caption drawn by a GtkFrame beneath its controls,
// so positions inside it count from its top-left corner as on Windows.
// Controls are made in the layout's order, which is also the Tab order.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/linux/linux_ui.h"

namespace quelby {

class LinuxFormPeer : public FormPeer {
 public:
  LinuxFormPeer(LinuxUi& ui, Form& form);
  ~LinuxFormPeer() override;
  LinuxFormPeer(const LinuxFormPeer&) = delete;
  LinuxFormPeer& operator=(const LinuxFormPeer&) = delete;

  // FormPeer
  void createControls() override;
  void controlChanged(Control& control, Prop prop) override;
  std::optional<std::string> readText(const Control& control) override;
  std::optional<bool> readChecked(const Control& control) override;
  std::optional<int> readListIndex(const Control& control) override;
  void captionChanged() override;
  void show() override;
  void hide() override;
  bool visible() const override;
  WindowState state() const override;
  void setState(WindowState state, bool activate) override;
  TwipRect outerRect() const override;
  void moveTo(int left, int top) override;
  void resizeTo(int width, int height) override;
  void activate() override;
  Handle handle() const override;
  Handle controlHandle(const Control& control) const override;
  std::uint32_t iconHandle() const override;
  void popupMenu(MenuItem& menu) override;
  void paintPicture(Control& control, unsigned format, Handle picture, float widthTwips,
                    float heightTwips) override;
  void destroy() override;

  // The widget that holds the control's value (the entry, the check box,
  // ...), or null: for tests that act on the widgets as the user does.
  GtkWidget* widgetOf(const Control& control) const;
  GtkWidget* window() const { return window_; }

  // A window message for this form's window or one of its controls: the
  // mouse messages reach the control as its mouse events. False when the
  // window is not this form's.
  bool takeMessage(Handle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

  // One control's widgets.
  struct ControlWidget {
    LinuxFormPeer* peer = nullptr;
    Control* control = nullptr;
    GtkWidget* outer = nullptr;   // the widget placed in the container
    GtkWidget* inner = nullptr;   // the widget that holds the value (entry, text view, tree view, ...)
    GtkWidget* container = nullptr;  // frames: the GtkLayout that holds their controls
    GtkWidget* decoration = nullptr; // frames: the GtkFrame drawn beneath
    ControlWidget* frame = nullptr;  // the containing frame, or none: the client area
    GdkPixbuf* image = nullptr;      // pictures and picture buttons
    cairo_surface_t* painted = nullptr;  // pictures: the last picture painted into it
    double paintedWidth = 0, paintedHeight = 0;  // its size in pixels
  };

 private:
  void createWindow();
  void listControls();
  void createControl(std::size_t position);
  GtkWidget* makeControlWidget(ControlWidget& cw);
  void connectSignals(ControlWidget& cw);
  void applyStyle(ControlWidget& cw);
  void applyText(ControlWidget& cw);
  void applyItems(ControlWidget& cw);
  void applyListIndex(ControlWidget& cw);
  std::string widgetText(const ControlWidget& cw) const;
  GtkWidget* buildMenu(std::vector<std::unique_ptr<MenuItem>>& items, bool bar);
  void setFocusChains();
  ControlWidget* byControl(const Control& control) const;
  ControlWidget* defaultButton();
  ControlWidget* cancelButton();
  void fireResizeIfChanged();
  void applyFixedSize(int width, int height);
  void firstFieldFocus();
  // The window manager's frame around the client area, in pixels.
  struct Insets {
    int left = 0, right = 0, top = 0, bottom = 0;
  };
  Insets frameInsets() const;
  void waitForFrame();

  static gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean onConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean onPictureDraw(GtkWidget* widget, cairo_t* cr, gpointer cw);
  static gboolean onLineDraw(GtkWidget* widget, cairo_t* cr, gpointer cw);

  LinuxUi& ui_;
  Form& form_;
  GtkWidget* window_ = nullptr;
  GtkWidget* client_ = nullptr;   // the GtkLayout of the client area
  GtkWidget* menuBar_ = nullptr;
  std::vector<std::unique_ptr<ControlWidget>> controls_;
  std::map<const Control*, ControlWidget*> byControl_;
  std::uint32_t icon_ = 0;
  bool destroyed_ = false;
  bool shownOnce_ = false;
  bool iconified_ = false;
  std::optional<WindowState> pendingState_;
  WindowState lastState_ = WindowState::Normal;
  int lastWidth_ = 0, lastHeight_ = 0;
  mutable Insets insets_;

 public:
  // True while a change from the program is applied: no user events then.
  bool applying = false;
  Form& form() { return form_; }
};

}  // namespace quelby
