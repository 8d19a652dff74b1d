/*
 * Shows a Form as a GTK top-level window, with an optional menu bar above a GtkLayout that is the
 * client area. Calls on the peer turn into GTK requests, and GTK's signals come back through
 * static handlers that raise the form's events. The window manager answers late, so the peer keeps
 * its own record of the minimized state, the last size and the frame widths, and
 * fireResizeIfChanged compares against it to raise a resize once per change. Positions and sizes
 * cross the interface in twips, while GTK works in pixels. After destroy the peer stays usable as
 * an object, but its window calls do nothing or return empty values.
 */
#include "platform/linux/linux_form.h"
#include "platform/linux/linux_x11.h"


#include "platform/linux/linux_popup_menu.h"

// GDK's X11 header last: Xlib's macro None would hide FrameStyle::None.
#include <gdk/gdkx.h>
#undef None

namespace quelby {

namespace {

constexpr std::uint32_t kMouseMoveMessage = 0x0200;  // WM_MOUSEMOVE

}  // namespace

// The window comes before the controls. Those not marked madeFirst are left for later, so other
// methods must cope with an entry that has no widgets yet; controlHandle, for one, answers 0.
LinuxFormPeer::LinuxFormPeer(LinuxUi& ui, Form& form) : ui_(ui), form_(form) {
  ui_.addPeer(this);
  createWindow();
  listControls();
  // The controls the form's first step needs come with the window.
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]->control->layout().madeFirst) createControl(i);
}

// The window may already be gone through an earlier destroy, which then returns at once.
LinuxFormPeer::~LinuxFormPeer() {
  destroy();
  ui_.removePeer(this);
}

// The order matters: the hints and signal handlers are set on the widget first, then it is
// realized, and only after that is there a GdkWindow to take the functions and decorations.
// Nothing is shown here; show does that.
void LinuxFormPeer::createWindow() {
  const FormLayout& layout = form_.layout();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), form_.caption().c_str());
  if (layout.frame == FrameStyle::None) gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  if (layout.frame == FrameStyle::FixedDialog) gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_DIALOG);
  if (!layout.showInTaskbar) gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
  if (layout.topMost) gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
  if (layout.noActivate) {
    gtk_window_set_accept_focus(GTK_WINDOW(window_), FALSE);
    gtk_window_set_focus_on_map(GTK_WINDOW(window_), FALSE);
  }
  const std::string back = LinuxUi::cssColor(layout.backColor);
  if (!back.empty()) LinuxUi::setWidgetCss(window_, "window { background-color: " + back + "; }");

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), box);
  // The bar is left out when no top-level menu is visible, as an empty one could still take up
  // height.
  bool anyVisibleMenu = false;
  for (auto& m : form_.menus()) anyVisibleMenu = anyVisibleMenu || m->visible();
  if (anyVisibleMenu) {
    menuBar_ = buildMenu(form_.menus(), true);
    gtk_box_pack_start(GTK_BOX(box), menuBar_, FALSE, FALSE, 0);
  }
  // A GtkLayout asks for no more room than it is given: a control that
  // reaches past the client area is clipped there, as on Windows.
  client_ = gtk_layout_new(nullptr, nullptr);
  gtk_box_pack_start(GTK_BOX(box), client_, TRUE, TRUE, 0);
  gtk_widget_show_all(box);

  int width = ui_.toPixels(layout.clientWidth), height = ui_.toPixels(layout.clientHeight);
  // The layout's height is that of the client area alone, but GTK's window size counts the menu
  // bar too. A client area of 300 pixels under a bar of 25 needs a window of 325.
  if (menuBar_ != nullptr) {
    int natural = 0;
    gtk_widget_get_preferred_height(menuBar_, nullptr, &natural);
    height += natural;
  }
  applyFixedSize(width, height);
  // Placed only when the layout names both coordinates; otherwise the window manager chooses.
  if (layout.left && layout.top) gtk_window_move(GTK_WINDOW(window_), ui_.toPixels(*layout.left), ui_.toPixels(*layout.top));

  if (!layout.icon.empty()) {
    icon_ = ui_.iconHandle(layout.icon);
    if (GdkPixbuf* big = ui_.image(layout.icon, 32)) {
      gtk_window_set_icon(GTK_WINDOW(window_), big);
      // The window holds a reference of its own to the icon, so the one obtained here is dropped.
      g_object_unref(big);
    }
  }

  g_signal_connect(window_, "key-press-event", G_CALLBACK(&LinuxFormPeer::onKey), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&LinuxFormPeer::onDelete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(&LinuxFormPeer::onConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(&LinuxFormPeer::onWindowState), this);
  // The window exists (with its X window) from now on, shown or not.
  gtk_widget_realize(window_);
  // The title bar's buttons, as the layout has them (the window manager
  // reads them from the Motif hints).
  int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
  if (layout.minButton) functions |= GDK_FUNC_MINIMIZE;
  if (layout.maxButton) functions |= GDK_FUNC_MAXIMIZE;
  if (layout.frame == FrameStyle::Sizable) functions |= GDK_FUNC_RESIZE;
  gdk_window_set_functions(gtk_widget_get_window(window_), static_cast<GdkWMFunction>(functions));
  // And its decorations: window managers (openbox) draw a button for what
  // the decorations name, whatever the functions allow.
  if (layout.frame != FrameStyle::None) {
    int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
    if (layout.minButton) decorations |= GDK_DECOR_MINIMIZE;
    if (layout.maxButton) decorations |= GDK_DECOR_MAXIMIZE;
    if (layout.frame == FrameStyle::Sizable) decorations |= GDK_DECOR_RESIZEH;
    gdk_window_set_decorations(gtk_widget_get_window(window_), static_cast<GdkWMDecoration>(decorations));
  }
  // The starting point for fireResizeIfChanged, with the menu bar included as in
  // gtk_window_get_size.
  lastWidth_ = width;
  lastHeight_ = height;
}

// Used for sizable forms as well, which get the resize without the hints. Sizes below 1 are raised
// to 1, since GTK refuses to resize a window to nothing.
void LinuxFormPeer::applyFixedSize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (form_.layout().frame != FrameStyle::Sizable) {
    // A fixed frame: the window manager keeps the size.
    GdkGeometry hints{};
    // Equal minimum and maximum pin the size. They have to move before the resize: with the old
    // hints still at 300, a request for 400 would be held at 300.
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  }
  gtk_window_resize(GTK_WINDOW(window_), width, height);
}

// Calls itself for nested items. An entry with items of its own opens a submenu and gets no click
// handler.
GtkWidget* LinuxFormPeer::buildMenu(std::vector<std::unique_ptr<MenuItem>>& items, bool bar) {
  GtkWidget* menu = bar ? gtk_menu_bar_new() : gtk_menu_new();
  for (auto& item : items) {
    if (bar && !item->visible()) continue;
    GtkWidget* entry = item->isSeparator() ? gtk_separator_menu_item_new()
                                           : gtk_menu_item_new_with_mnemonic(mnemonicText(item->caption()).c_str());
    if (!item->items().empty()) {
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry), buildMenu(item->items(), false));
    } else if (!item->isSeparator()) {
      // The entry keeps a bare pointer to the MenuItem, so the form's items must live as long as
      // the menu widgets.
      g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                         static_cast<MenuItem*>(data)->fireClick();
                       }),
                       item.get());
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  gtk_widget_show_all(menu);
  return menu;
}

void LinuxFormPeer::captionChanged() {
  if (!destroyed_) gtk_window_set_title(GTK_WINDOW(window_), form_.caption().c_str());
}

// Several paths lead here for one change: the call that asked for it and the window manager's
// later events. With 400 by 300 on record, an event with the same size raises nothing, and one
// with 500 by 300 raises a single resize. Nothing is raised before the first show has finished.
void LinuxFormPeer::fireResizeIfChanged() {
  if (!shownOnce_ || destroyed_) return;
  const WindowState now = iconified_ ? WindowState::Minimized : WindowState::Normal;
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  // The size is not compared while minimized; the record keeps the last normal size for the
  // restore.
  const bool sizeChanged = now == WindowState::Normal && (width != lastWidth_ || height != lastHeight_);
  if (now == lastState_ && !sizeChanged) return;
  // Recorded before the event is raised, so a form that moves or resizes itself in its handler and
  // comes back here does not see the same change again.
  lastState_ = now;
  if (now == WindowState::Normal) {
    lastWidth_ = width;
    lastHeight_ = height;
  }
  form_.fireResize();
}

// Three ways to show: with a state that was set while hidden, without taking the focus, or
// restored and brought to the front. The first show also waits for the frame, sets the first focus
// and always raises a resize; later ones raise it only for a change.
void LinuxFormPeer::show() {
  if (destroyed_) return;
  const bool first = !shownOnce_;
  GtkWindow* window = GTK_WINDOW(window_);
  if (pendingState_) {
    const WindowState wanted = *pendingState_;
    pendingState_.reset();
    if (wanted == WindowState::Minimized) {
      gtk_window_iconify(window);
      // Set at once, because GTK's window-state event comes only later and the code below already
      // reads the flag.
      iconified_ = true;
      // Plain show, since presenting the window could restore it again.
      gtk_widget_show(window_);
    } else {
      gtk_window_deiconify(window);
      iconified_ = false;
      gtk_window_present(window);
    }
  } else if (form_.layout().noActivate) {
    // Must come before the window is mapped: a user time of 0 asks the window manager not to give
    // it the focus. The GdkWindow exists by then because createWindow realized it.
    gdk_x11_window_set_user_time(gtk_widget_get_window(window_), 0);
    gtk_widget_show(window_);
  } else {
    // Shown from the tray after the user minimized it: restored, or GTK
    // maps it minimized again.
    gtk_window_deiconify(window);
    iconified_ = false;
    gtk_window_present(window);
  }
  if (first) {
    // This may run the main loop. shownOnce_ is still false, so size events handled in there raise
    // no resize, and the form gets its first one below, after the frame has been waited for.
    waitForFrame();
    shownOnce_ = true;
    lastState_ = iconified_ ? WindowState::Minimized : WindowState::Normal;
    firstFieldFocus();
    form_.fireResize();
  } else {
    fireResizeIfChanged();
  }
}

void LinuxFormPeer::hide() {
  if (!destroyed_ && gtk_widget_get_visible(window_)) gtk_widget_hide(window_);
}

bool LinuxFormPeer::visible() const { return !destroyed_ && gtk_widget_get_visible(window_); }

// A kept state counts only while the window is hidden, so a caller that sets one reads it back at
// once. For a shown window the iconified flag decides.
WindowState LinuxFormPeer::state() const {
  if (destroyed_) return WindowState::Normal;
  if (pendingState_ && !gtk_widget_get_visible(window_)) return *pendingState_;
  return iconified_ ? WindowState::Minimized : WindowState::Normal;
}

void LinuxFormPeer::setState(WindowState wanted, bool activate) {
  if (destroyed_ || state() == wanted) return;
  if (!gtk_widget_get_visible(window_)) {
    // Minimizing or restoring a hidden window would show it: the state is
    // kept and applied when the window is shown.
    pendingState_ = wanted;
    // The event is raised now, and recording the state keeps it from coming twice. A form shown
    // before, then hidden and set to Minimized, gets its resize here; when show applies the state,
    // fireResizeIfChanged finds Minimized already on record.
    lastState_ = wanted;
    form_.fireResize();
    return;
  }
  if (wanted == WindowState::Minimized) {
    gtk_window_iconify(GTK_WINDOW(window_));
    // The window-state event that follows carries the same value and so raises no second resize.
    iconified_ = true;
  } else {
    // A user time of 0 asks the window manager not to give the restored
    // window the focus (EWMH _NET_WM_USER_TIME).
    if (!activate) gdk_x11_window_set_user_time(gtk_widget_get_window(window_), 0);
    gtk_window_deiconify(GTK_WINDOW(window_));
    iconified_ = false;
    if (activate) gtk_window_present(GTK_WINDOW(window_));
  }
  // The resize event is raised before this returns, whatever the window
  // manager answers later.
  fireResizeIfChanged();
}

LinuxFormPeer::Insets LinuxFormPeer::frameInsets() const {
  // The window manager says how wide its frame is (_NET_FRAME_EXTENTS:
  // left, right, top, bottom); until it has, the last known frame counts.
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  // A form without a frame never asks. For the others a successful answer replaces insets_, which
  // this const method uses as its cache.
  if (gdkWindow != nullptr && form_.layout().frame != FrameStyle::None) {
    X11Property extents;
    if (readX11Property(ui_.x11(), gdk_x11_window_get_xid(gdkWindow), ui_.x11().atom("_NET_FRAME_EXTENTS"), extents) &&
        extents.format == 32 && extents.count == 4) {
      // Xlib hands out items of format 32 as C longs, which are 8 bytes wide on 64-bit Linux, so
      // they must not be read as 32-bit integers.
      const auto* v = reinterpret_cast<const long*>(extents.bytes.data());
      insets_ = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
  }
  return insets_;
}

void LinuxFormPeer::waitForFrame() {
  // The outer size counts from the first show on, and the window manager
  // tells its frame only once it has taken the window: wait for that a
  // moment (where a window manager runs), so the first sizes read are whole.
  if (form_.layout().frame == FrameStyle::None) return;
  X11Property check;
  LinuxX11& x11 = ui_.x11();
  // Without a window manager nobody would set the frame property, and the wait would run its full
  // time for nothing.
  if (!readX11Property(x11, x11.root(), x11.atom("_NET_SUPPORTING_WM_CHECK"), check)) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  if (gdkWindow == nullptr) return;
  // In microseconds: half a second at most, looked at about every 5 milliseconds. Pending GTK
  // events are handled in between, so handlers can run before this returns.
  const gint64 until = g_get_monotonic_time() + 500000;
  X11Property extents;
  while (!readX11Property(x11, gdk_x11_window_get_xid(gdkWindow), x11.atom("_NET_FRAME_EXTENTS"), extents) &&
         g_get_monotonic_time() < until) {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    g_usleep(5000);
  }
  // Called for its effect, which is to store the frame widths in insets_.
  frameInsets();
}

// Gives the rectangle with the window manager's frame, in twips. At 15 twips per pixel, a client
// origin of x 105, a width of 400 and side frames of 5 give a left of 1500 and a width of 6150.
TwipRect LinuxFormPeer::outerRect() const {
  if (destroyed_) return {};
  int x = 0, y = 0, width = 0, height = 0;
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  // The two calls name different corners: the origin of a mapped window is that of its content,
  // while gtk_window_get_position already gives the frame's corner. Therefore only the mapped case
  // takes off the frame below.
  if (gdkWindow != nullptr && gtk_widget_get_mapped(window_)) {
    gdk_window_get_origin(gdkWindow, &x, &y);
  } else {
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  }
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const Insets f = frameInsets();
  if (gdkWindow != nullptr && gtk_widget_get_mapped(window_)) {
    x -= f.left;
    y -= f.top;
  }
  const int t = ui_.screen().twipsPerPixelX();
  return {x * t, y * t, (width + f.left + f.right) * t, (height + f.top + f.bottom) * t};
}

// Takes twips, and asks for nothing when the frame's corner is already there.
void LinuxFormPeer::moveTo(int left, int top) {
  if (destroyed_) return;
  const int x = ui_.toPixels(left), y = ui_.toPixels(top);
  // gtk_window_move places the frame's top-left corner (north-west gravity).
  int nowX = 0, nowY = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &nowX, &nowY);
  if (nowX == x && nowY == y) return;
  gtk_window_move(GTK_WINDOW(window_), x, y);
}

void LinuxFormPeer::resizeTo(int width, int height) {
  if (destroyed_) return;
  // The outer size: the client area is smaller by the window manager's frame.
  const Insets f = frameInsets();
  // With side frames of 5 pixels each, an outer width of 410 leaves 400 for GTK's window, and the
  // height left over still includes the menu bar. If the frame is larger than the wanted size the
  // result is negative, and applyFixedSize raises it to 1.
  const int w = ui_.toPixels(width) - f.left - f.right, h = ui_.toPixels(height) - f.top - f.bottom;
  int clientWidth = 0, clientHeight = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &clientWidth, &clientHeight);
  if (w == clientWidth && h == clientHeight) return;
  applyFixedSize(w, h);
}

void LinuxFormPeer::activate() {
  if (destroyed_) return;
  // createWindow refused the focus for such a form. An explicit activation needs it, and the form
  // goes on accepting it afterwards.
  if (form_.layout().noActivate) gtk_window_set_accept_focus(GTK_WINDOW(window_), TRUE);
  gtk_window_present_with_time(GTK_WINDOW(window_), gtk_get_current_event_time());
}

Handle LinuxFormPeer::handle() const {
  if (destroyed_) return 0;
  GdkWindow* gdkWindow = gtk_widget_get_window(window_);
  return gdkWindow != nullptr ? LinuxX11::handleOf(gdk_x11_window_get_xid(gdkWindow)) : 0;
}

Handle LinuxFormPeer::controlHandle(const Control& control) const {
  ControlWidget* cw = byControl(control);
  if (destroyed_ || cw == nullptr || cw->outer == nullptr) return 0;
  // Pictures have an X window of their own; other controls draw into the form's.
  GdkWindow* own = gtk_widget_get_has_window(cw->outer) ? gtk_widget_get_window(cw->outer) : nullptr;
  // GDK may keep a child window to itself without an X window behind it. This call creates one, so
  // that the control gets an id different from the form's.
  if (own != nullptr && gdk_window_ensure_native(own)) return LinuxX11::handleOf(gdk_x11_window_get_xid(own));
  return handle();
}

std::uint32_t LinuxFormPeer::iconHandle() const { return icon_; }

// Prefers the inner widget, the same one firstFieldFocus gives the focus to, and falls back to the
// outer one. Null for a control this form does not know or has not created.
GtkWidget* LinuxFormPeer::widgetOf(const Control& control) const {
  ControlWidget* cw = byControl(control);
  return cw == nullptr ? nullptr : cw->inner != nullptr ? cw->inner : cw->outer;
}

// The result says whether the window belongs to this form, not whether the message had an effect:
// other messages to a control with its own window are claimed and dropped.
bool LinuxFormPeer::takeMessage(Handle window, std::uint32_t message, std::uint64_t, std::int64_t lParam) {
  if (destroyed_) return false;
  for (auto& cw : controls_) {
    // Controls without an X window answer with the form's handle, so a match on that would pick an
    // arbitrary one of them.
    if (controlHandle(*cw->control) != window || window == handle()) continue;
    if (message == kMouseMoveMessage) {
      const int t = ui_.screen().twipsPerPixelX();
      // The position is packed as two signed 16-bit halves, x in the lower one. 0x0014000A is x 10
      // and y 20, which at 15 twips per pixel reach the control as 150 and 300; a half of 0xFFFF
      // is -1.
      const auto x = static_cast<std::int16_t>(lParam & 0xFFFF), y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
      cw->control->fireMouseMove(static_cast<float>(x * t), static_cast<float>(y * t));
    }
    return true;
  }
  return window == handle();
}

// Separators stay in both lists, so the index of the chosen caption is also the index of its item.
void LinuxFormPeer::popupMenu(MenuItem& menu) {
  if (destroyed_) return;
  std::vector<std::string> captions;
  std::vector<MenuItem*> items;
  for (auto& item : menu.items()) {
    captions.push_back(item->isSeparator() ? std::string("-") : mnemonicText(item->caption()));
    items.push_back(item.get());
  }
  const int chosen = runPopupMenu(captions, true);
  // Negative means that nothing was chosen. The form is checked again because it may have been
  // destroyed while the menu was open.
  if (chosen >= 0 && !destroyed_) items[static_cast<std::size_t>(chosen)]->fireClick();
}

void LinuxFormPeer::destroy() {
  if (destroyed_) return;
  // Set before anything is torn down, so a call that comes back in during the destruction returns
  // at its first check.
  destroyed_ = true;
  for (auto& cw : controls_) {
    if (cw->image != nullptr) g_object_unref(cw->image);
    if (cw->painted != nullptr) cairo_surface_destroy(cw->painted);
    cw->image = nullptr;
    cw->painted = nullptr;
  }
  if (window_ != nullptr) {
    // Disconnected first, so that destroying the window cannot call the handlers of this peer. The
    // widgets inside the window go with it.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }
  window_ = nullptr;
  client_ = nullptr;
}

// ---------------------------------------------------------------- events

gboolean LinuxFormPeer::onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  // The close button asks; the form decides whether and how the window goes.
  static_cast<LinuxFormPeer*>(data)->form_.fireCloseRequest();
  // TRUE stops GTK's default answer, which would destroy the window without asking the form.
  return TRUE;
}

// This event also comes for mere moves; the comparison in fireResizeIfChanged filters those out.
gboolean LinuxFormPeer::onConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  static_cast<LinuxFormPeer*>(data)->fireResizeIfChanged();
  return FALSE;
}

gboolean LinuxFormPeer::onWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<LinuxFormPeer*>(data);
  // Focus, maximizing and other changes use the same signal, and only the iconified bit matters
  // here.
  if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
    self->iconified_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    self->fireResizeIfChanged();
  }
  return FALSE;
}

// Runs on the window before GTK passes the key to the focused widget. TRUE uses the key up, and
// FALSE lets it go on its normal way.
gboolean LinuxFormPeer::onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<LinuxFormPeer*>(data);
  // Combinations with Ctrl or Alt, such as menu mnemonics, are left to GTK.
  if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return FALSE;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self->window_));
  ControlWidget* focused = nullptr;
  // The focus may sit on a widget deep inside a control's outer one, so ancestry counts as well as
  // a direct match.
  for (auto& cw : self->controls_)
    if (focus != nullptr && (cw->inner == focus || cw->outer == focus || gtk_widget_is_ancestor(focus, cw->outer)))
      focused = cw.get();
  if (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) {
    // There Enter has to reach the text as a line break instead of pressing a button.
    if (focused != nullptr && focused->control->kind() == ControlKind::MultiLineText) return FALSE;
    // Enter presses the button that has the focus, else the default button.
    ControlWidget* button = focused != nullptr && isButtonKind(focused->control->kind()) ? focused : self->defaultButton();
    if (button == nullptr || !button->control->enabled()) return FALSE;
    button->control->fireClick();
    return TRUE;
  }
  if (event->keyval == GDK_KEY_Escape) {
    ControlWidget* button = self->cancelButton();
    // A disabled cancel button does not swallow Escape; the key goes on to GTK.
    if (button == nullptr || !button->control->enabled()) return FALSE;
    button->control->fireClick();
    return TRUE;
  }
  return FALSE;
}

LinuxFormPeer::ControlWidget* LinuxFormPeer::byControl(const Control& control) const {
  auto found = byControl_.find(&control);
  return found == byControl_.end() ? nullptr : found->second;
}

// The first visible match in the order of controls_ wins. A disabled one is still returned, and
// onKey then declines to press it instead of looking for another.
LinuxFormPeer::ControlWidget* LinuxFormPeer::defaultButton() {
  for (auto& cw : controls_)
    if (cw->control->layout().isDefault && cw->control->visible()) return cw.get();
  return nullptr;
}

LinuxFormPeer::ControlWidget* LinuxFormPeer::cancelButton() {
  for (auto& cw : controls_)
    if (cw->control->layout().isCancel && cw->control->visible()) return cw.get();
  return nullptr;
}

// Takes the first input control in the order of controls_ that is visible, enabled and already
// created. When there is none, the focus stays as GTK has it.
void LinuxFormPeer::firstFieldFocus() {
  for (auto& cw : controls_) {
    Control& c = *cw->control;
    if (!isInputKind(c.kind()) || !c.visible() || !c.enabled() || cw->inner == nullptr) continue;
    // A control in a hidden frame can still report itself as visible, so the frame is asked
    // separately.
    if (cw->frame != nullptr && !cw->frame->control->visible()) continue;
    gtk_widget_grab_focus(cw->inner);
    return;
  }
}

}  // namespace quelby
