// The controls of a GTK form: making them from the layout, applying the
// program's changes, reading the values the user changed, and turning the
// widgets' signals into the controls' events.

#include <algorithm>
#include <cmath>

#include "platform/linux/linux_form.h"
#include "platform/linux/linux_x11.h"

// GDK's X11 header last: Xlib's macro None would hide FrameStyle::None.
#include <gdk/gdkx.h>
#undef None

namespace quelby {

namespace {

using ControlWidget = LinuxFormPeer::ControlWidget;

// A change the program applies raises no user event.
struct Applying {
  // Keeps the flag's former value instead of clearing it at the end, so one guard can live inside
  // another: when the inner one goes, the flag is still true for the rest of the outer change.
  explicit Applying(LinuxFormPeer& peer) : peer_(peer), was_(peer.applying) { peer_.applying = true; }
  ~Applying() { peer_.applying = was_; }
  LinuxFormPeer& peer_;
  bool was_;
};

// The gate at the head of the signal handlers. GTK emits "changed" and "toggled" for values set by
// code as well as by the user, so without this test a change from the program would come back to
// it as user input. Once the form is destroyed no events are raised either.
bool quiet(ControlWidget* cw) { return cw->peer->applying || cw->peer->form().destroyed(); }


void onClicked(GtkButton*, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (!quiet(cw)) cw->control->fireClick();
}

void onToggled(GtkToggleButton* button, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  // Passes on the state GTK has already switched to, since "toggled" is emitted after the change.
  if (!quiet(cw)) cw->control->userSetChecked(gtk_toggle_button_get_active(button) != FALSE);
}

// Serves text boxes, password boxes and the text part of a combo box. The string from
// gtk_editable_get_chars is a fresh copy that belongs to this handler, so it is freed once the
// control has been given the text.
void onEntryChanged(GtkEditable* editable, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (quiet(cw)) return;
  gchar* text = gtk_editable_get_chars(editable, 0, -1);
  cw->control->userSetText(text != nullptr ? text : "");
  g_free(text);
}

void onBufferChanged(GtkTextBuffer* buffer, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (quiet(cw)) return;
  // A text buffer has no plain "whole text" call, so the two bounds are fetched first. The
  // returned string is newly allocated and has to be freed here.
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  cw->control->userSetText(text != nullptr ? text : "");
  g_free(text);
}

void onComboChanged(GtkComboBox* combo, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (quiet(cw)) return;
  const int pick = gtk_combo_box_get_active(combo);
  // Typing in the text part makes GTK drop the active row and emit "changed" with -1. That is no
  // pick from the list, and the typed text arrives through onEntryChanged instead.
  if (pick >= 0) cw->control->userPick(pick);
}

void onSelectionChanged(GtkTreeSelection* selection, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (quiet(cw)) return;
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  // The signal also comes when the selection becomes empty; there is no row to report then, so
  // nothing is raised.
  if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
  GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
  // The model is a flat list, so a path has exactly one index, and that index is the row's
  // position counted from 0. It must be read before the path is freed, because the array belongs
  // to the path.
  const int pick = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  cw->control->userPick(pick);
}

void onRowActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (!quiet(cw)) cw->control->fireDblClick();
}

// Labels and pictures: a click is a press and release of the left button; a
// double click comes as the second press.
gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  // GTK sends an ordinary GDK_BUTTON_PRESS for the presses themselves and the 2BUTTON event in
  // addition, so plain presses pass through here without effect. Returning FALSE lets the event go
  // on to other handlers.
  if (event->button == 1 && event->type == GDK_2BUTTON_PRESS && !quiet(cw)) cw->control->fireDblClick();
  return FALSE;
}

gboolean onButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (event->button == 1 && !quiet(cw)) cw->control->fireClick();
  return FALSE;
}

gboolean onMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  if (quiet(cw)) return FALSE;
  // Twips per pixel: an inch has 1440 twips, so 96 DPI gives 15 and 120 DPI gives 12. GDK reports
  // a negative resolution when none is set, and 96 is used in that case. The max keeps the divisor
  // above zero. At 96 DPI a pointer at x = 20 is reported as 300 twips.
  const int t = 1440 / std::max(1, static_cast<int>(std::lround(gdk_screen_get_resolution(gdk_screen_get_default()) > 0
                                                                   ? gdk_screen_get_resolution(gdk_screen_get_default())
                                                                   : 96.0)));
  cw->control->fireMouseMove(static_cast<float>(event->x * t), static_cast<float>(event->y * t));
  return FALSE;
}

// The arrow button of a combo box, somewhere among its inner widgets.
void keepArrowOutOfTabOrder(GtkWidget* child, gpointer) {
  // The walk goes down level by level until it meets a toggle button, and does not look inside
  // that. It relies on gtk_container_forall, which also visits a container's internal children;
  // gtk_container_foreach would pass them over.
  if (GTK_IS_TOGGLE_BUTTON(child)) gtk_widget_set_can_focus(child, FALSE);
  else if (GTK_IS_CONTAINER(child)) gtk_container_forall(GTK_CONTAINER(child), &keepArrowOutOfTabOrder, nullptr);
}

// Underlined labels are links: the hand shows over them.
void setHandCursor(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  // A widget has no GDK window until it is realized, which is why createControl realizes the label
  // before calling this.
  if (window == nullptr) return;
  GdkCursor* hand = gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer");
  gdk_window_set_cursor(window, hand);
  // The GDK window holds its own reference to the cursor, so the one made here is given up. The
  // cursor is null when the theme has none of that name.
  if (hand != nullptr) g_object_unref(hand);
}

}  // namespace

// Makes one record per control, with no widgets yet. The records are held by unique_ptr so that
// their addresses stay the same while the vector grows: byControl_, the frame pointers and the
// data argument of the GTK signals all keep plain pointers to them.
void LinuxFormPeer::listControls() {
  for (auto& control : form_.controls()) {
    auto cw = std::make_unique<ControlWidget>();
    cw->peer = this;
    cw->control = control.get();
    byControl_[cw->control] = cw.get();
    controls_.push_back(std::move(cw));
  }
}

void LinuxFormPeer::createControls() {
  if (destroyed_) return;
  // Labels first: they lie beneath the other controls, as drawn text does,
  // so a label that reaches under a box or a button never covers it or
  // takes its clicks. (Frames come before what they hold, whatever the order.)
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]->control->kind() == ControlKind::Label) createControl(i);
  // Runs over the whole list again, labels included. What the first pass made, or what was made
  // early as a frame for another control, is skipped by createControl itself.
  for (std::size_t i = 0; i < controls_.size(); ++i) createControl(i);
  // Has to come last, since it collects the outer widgets and their parents, which exist only
  // after both passes.
  setFocusChains();
}

// Builds one control from its layout and recorded values: the containing frame first, then the
// widgets, place and size, the values, and at the end the signals. Values the program changed
// before this point are not lost, because they are read from the control here.
void LinuxFormPeer::createControl(std::size_t position) {
  ControlWidget& cw = *controls_[position];
  // The outer widget doubles as the mark that the control is made, so calling this twice for one
  // position is harmless.
  if (cw.outer != nullptr) return;
  Control& c = *cw.control;
  const ControlLayout& s = c.layout();
  GtkWidget* parent = client_;
  if (!s.parent.empty()) {
    // Frames before the controls they hold, whatever the order of the layout.
    for (std::size_t j = 0; j < controls_.size(); ++j) {
      // A frame is found by name and index together, as controls may share a name and differ by
      // index. If none matches, the control lands in the client area.
      Control& f = *controls_[j]->control;
      if (j != position && f.kind() == ControlKind::Frame && f.name() == s.parent && f.index() == s.parentIndex) {
        // Recursion makes the frame now if its turn has not come yet, and in the same way the
        // frame around that one. The container must exist before the control can be put into it.
        createControl(j);
        cw.frame = controls_[j].get();
        if (cw.frame->container != nullptr) parent = cw.frame->container;
        break;
      }
    }
  }
  GtkWidget* widget = makeControlWidget(cw);
  // Timers have nothing to show. Their outer pointer stays null, and controlChanged and
  // setFocusChains skip them by that.
  if (widget == nullptr) return;
  cw.outer = widget;
  int x = ui_.toPixels(s.left), y = ui_.toPixels(s.top);
  int w = ui_.toPixels(s.width), h = ui_.toPixels(s.height);
  if (s.kind == ControlKind::Line) {
    // The line's box: from its start to its end, as wide as its pen.
    const int x2 = ui_.toPixels(s.left + s.width), y2 = ui_.toPixels(s.top + s.height);
    // Width and height of a line may be negative, when it runs to the left or upwards, so the box
    // starts at the smaller end. At 15 twips per pixel, left 300 and width -150 give ends at 20
    // and 10: x becomes 10, and w is 10 plus the pen width. The pen is added so that a level or
    // upright line still has a box to be drawn in.
    x = std::min(x, x2);
    y = std::min(y, y2);
    w = std::abs(x2 - ui_.toPixels(s.left)) + s.lineWidth;
    h = std::abs(y2 - ui_.toPixels(s.top)) + s.lineWidth;
  }
  // GTK takes -1 as "use the natural size", so sizes are held to at least one pixel.
  gtk_widget_set_size_request(widget, std::max(w, 1), std::max(h, 1));
  // The order of these calls is also the stacking order within a layout: what is put later lies
  // above what was put before. The label pass in createControls depends on this.
  gtk_layout_put(GTK_LAYOUT(parent), widget, x, y);
  {
    Applying applying(*this);
    // The order counts for a combo box. The text goes in first and applyItems preserves it; then
    // applyListIndex, given an index of 0 or more, makes GTK replace the text with that item's.
    applyStyle(cw);
    applyText(cw);
    if (s.kind == ControlKind::ComboBox || s.kind == ControlKind::ListBox) {
      applyItems(cw);
      applyListIndex(cw);
    }
    if (s.kind == ControlKind::CheckBox)
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(cw.inner), c.recordedChecked() ? TRUE : FALSE);
    if (!c.tooltip().empty()) gtk_widget_set_tooltip_text(widget, c.tooltip().c_str());
  }
  // A button that shows only a picture is named for screen readers by its tooltip.
  if (s.kind == ControlKind::PictureButton && !c.tooltip().empty())
    atk_object_set_name(gtk_widget_get_accessible(widget), c.tooltip().c_str());
  // Shows the inner widgets too, then hides just the outer one if need be, so that a later change
  // of visibility has to switch the outer widget alone. A frame reaches this line before its
  // controls are put into it, so a hidden control inside is not revealed.
  gtk_widget_show_all(widget);
  if (!c.visible()) gtk_widget_hide(widget);
  gtk_widget_set_sensitive(widget, c.enabled() ? TRUE : FALSE);
  // Connected after the initial values are in place, so that setting them cannot reach the
  // handlers.
  connectSignals(cw);
  if (s.kind == ControlKind::Picture) {
    // The GDK window exists only after realizing. It is then made native because a GDK child
    // window is otherwise drawn by the client and has no X window, hence no X id, of its own.
    gtk_widget_realize(widget);
    if (GdkWindow* own = gtk_widget_get_window(widget)) gdk_window_ensure_native(own);
  }
  if (s.kind == ControlKind::Label && s.font.underline) {
    gtk_widget_realize(widget);
    setHandCursor(widget, nullptr);
  }
}

// Returns the widget to be placed in the parent and fills in cw.inner with the one that holds the
// value; for simple controls both are the same. Signal data is the address of cw, so the record
// must outlive the widgets. Text, colours and items are left to the apply methods.
GtkWidget* LinuxFormPeer::makeControlWidget(ControlWidget& cw) {
  const ControlLayout& s = cw.control->layout();
  switch (s.kind) {
    case ControlKind::Button:
      cw.inner = gtk_button_new_with_mnemonic("");
      return cw.inner;
    case ControlKind::PictureButton: {
      cw.inner = gtk_button_new();
      // The system's icon size: 32 pixels at 96 DPI.
      cw.image = ui_.image(s.image, ui_.toPixels(480));
      if (cw.image != nullptr) gtk_button_set_image(GTK_BUTTON(cw.inner), gtk_image_new_from_pixbuf(cw.image));
      // Without this the desktop's setting for images in buttons could hide the picture and leave
      // an empty button.
      gtk_button_set_always_show_image(GTK_BUTTON(cw.inner), TRUE);
      return cw.inner;
    }
    case ControlKind::Label: {
      cw.inner = gtk_label_new(nullptr);
      const float xalign = s.align == Align::Center ? 0.5f : s.align == Align::Right ? 1.0f : 0.0f;
      gtk_label_set_xalign(GTK_LABEL(cw.inner), xalign);
      gtk_label_set_yalign(GTK_LABEL(cw.inner), 0.0f);
      // A wrapping label would otherwise ask for a width based on its text. With a wish of one
      // character, the size request from the layout decides where the lines break.
      if (s.wordWrap || s.align != Align::Left) {
        gtk_label_set_line_wrap(GTK_LABEL(cw.inner), TRUE);
        gtk_label_set_line_wrap_mode(GTK_LABEL(cw.inner), PANGO_WRAP_WORD_CHAR);
        gtk_label_set_max_width_chars(GTK_LABEL(cw.inner), 1);
      }
      gtk_label_set_justify(GTK_LABEL(cw.inner), s.align == Align::Center  ? GTK_JUSTIFY_CENTER
                                                 : s.align == Align::Right ? GTK_JUSTIFY_RIGHT
                                                                           : GTK_JUSTIFY_LEFT);
      // A GtkLabel has no window of its own to receive mouse events, so an event box around it
      // takes the clicks. The box's window is invisible, which lets the background beneath show
      // through.
      GtkWidget* box = gtk_event_box_new();
      gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
      gtk_container_add(GTK_CONTAINER(box), cw.inner);
      return box;
    }
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
      cw.inner = gtk_entry_new();
      if (s.kind == ControlKind::PasswordBox) {
        // A masked box: the text is never shown, and input methods are told
        // it is a password (they then neither learn nor suggest it).
        gtk_entry_set_visibility(GTK_ENTRY(cw.inner), FALSE);
        gtk_entry_set_input_purpose(GTK_ENTRY(cw.inner), GTK_INPUT_PURPOSE_PASSWORD);
      }
      // An entry asks by default for room for many characters and would outgrow a narrow box in
      // the layout; asking for one lets the layout's width hold.
      gtk_entry_set_width_chars(GTK_ENTRY(cw.inner), 1);
      return cw.inner;
    case ControlKind::MultiLineText: {
      GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
      // The text wraps at the view's width, so there is nothing to scroll sideways.
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_ALWAYS);
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
      cw.inner = gtk_text_view_new();
      gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(cw.inner), GTK_WRAP_WORD_CHAR);
      gtk_container_add(GTK_CONTAINER(scrolled), cw.inner);
      return scrolled;
    }
    case ControlKind::ComboBox: {
      GtkWidget* combo = gtk_combo_box_text_new_with_entry();
      cw.inner = combo;
      // One Tab stop, the text part, as a Windows combo box has: the arrow
      // button opens the list with the mouse, Alt+Down from the keyboard.
      gtk_container_forall(GTK_CONTAINER(combo), &keepArrowOutOfTabOrder, nullptr);
      // The same narrowing as for a text box, applied to the entry inside the combo box.
      gtk_entry_set_width_chars(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo))), 1);
      return combo;
    }
    case ControlKind::ListBox: {
      GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
      gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
      // One string column, the item's text, which the renderer below reads as column 0. The tree
      // view takes its own reference to the store, so after the unref the store lives exactly as
      // long as the view needs it.
      GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
      cw.inner = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
      g_object_unref(store);
      gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(cw.inner), FALSE);
      // Otherwise typing over the list would open GTK's own search box.
      gtk_tree_view_set_enable_search(GTK_TREE_VIEW(cw.inner), FALSE);
      GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
      g_object_set(renderer, "ypad", 0, nullptr);
      gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(cw.inner), -1, "", renderer, "text", 0, nullptr);
      gtk_container_add(GTK_CONTAINER(scrolled), cw.inner);
      return scrolled;
    }
    case ControlKind::CheckBox:
      cw.inner = gtk_check_button_new_with_mnemonic("");
      return cw.inner;
    case ControlKind::Frame: {
      // The layout serves as both the outer widget and the container, while inner stays null. So
      // applyStyle falls back to the outer widget, and readText has no value to give for a frame.
      cw.container = gtk_layout_new(nullptr, nullptr);
      cw.decoration = gtk_frame_new(nullptr);
      gtk_frame_set_shadow_type(GTK_FRAME(cw.decoration),
                                s.border || !s.text.empty() ? GTK_SHADOW_ETCHED_IN : GTK_SHADOW_NONE);
      gtk_widget_set_size_request(cw.decoration, std::max(ui_.toPixels(s.width), 1),
                                  std::max(ui_.toPixels(s.height), 1));
      // Put in before the frame's controls, so the border and caption lie beneath them.
      gtk_layout_put(GTK_LAYOUT(cw.container), cw.decoration, 0, 0);
      return cw.container;
    }
    case ControlKind::Picture: {
      GtkWidget* box = gtk_event_box_new();
      // Unlike a label's box, this one has a visible window, which createControl turns into a
      // native one. The drawing area inside does the painting, and the box takes the mouse.
      gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), TRUE);
      GtkWidget* area = gtk_drawing_area_new();
      gtk_container_add(GTK_CONTAINER(box), area);
      // Loaded at its own size (an icon: its largest), stretched when drawn.
      if (!s.image.empty()) cw.image = ui_.image(s.image, 0);
      g_signal_connect(area, "draw", G_CALLBACK(&LinuxFormPeer::onPictureDraw), &cw);
      // Motion with no button held is not among the events an event box asks for by itself;
      // onMotion depends on this mask.
      gtk_widget_add_events(box, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
      cw.inner = area;
      return box;
    }
    case ControlKind::Line: {
      GtkWidget* area = gtk_drawing_area_new();
      g_signal_connect(area, "draw", G_CALLBACK(&LinuxFormPeer::onLineDraw), &cw);
      cw.inner = area;
      return area;
    }
    case ControlKind::Timer:
      return nullptr;
  }
  return nullptr;
}

// Ties the GTK signals to the handlers above, each with the control's record as data. Kinds that
// raise no events of their own, such as frames and lines, fall to the default.
void LinuxFormPeer::connectSignals(ControlWidget& cw) {
  switch (cw.control->kind()) {
    case ControlKind::Button:
    case ControlKind::PictureButton:
      g_signal_connect(cw.inner, "clicked", G_CALLBACK(onClicked), &cw);
      break;
    case ControlKind::CheckBox:
      g_signal_connect(cw.inner, "toggled", G_CALLBACK(onToggled), &cw);
      break;
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
      g_signal_connect(cw.inner, "changed", G_CALLBACK(onEntryChanged), &cw);
      break;
    case ControlKind::MultiLineText:
      g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(cw.inner)), "changed", G_CALLBACK(onBufferChanged), &cw);
      break;
    case ControlKind::ComboBox:
      // A combo box needs both connections: the first reports a pick from the list, the second the
      // text. Choosing an item also rewrites the text, so it raises both.
      g_signal_connect(cw.inner, "changed", G_CALLBACK(onComboChanged), &cw);
      g_signal_connect(gtk_bin_get_child(GTK_BIN(cw.inner)), "changed", G_CALLBACK(onEntryChanged), &cw);
      break;
    case ControlKind::ListBox:
      g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(cw.inner)), "changed",
                       G_CALLBACK(onSelectionChanged), &cw);
      g_signal_connect(cw.inner, "row-activated", G_CALLBACK(onRowActivated), &cw);
      break;
    case ControlKind::Label:
    case ControlKind::Picture:
      // Connected to the outer widget, the event box, since that is where the mouse events arrive.
      g_signal_connect(cw.outer, "button-press-event", G_CALLBACK(onButtonPress), &cw);
      g_signal_connect(cw.outer, "button-release-event", G_CALLBACK(onButtonRelease), &cw);
      if (cw.control->kind() == ControlKind::Picture) g_signal_connect(cw.outer, "motion-notify-event", G_CALLBACK(onMotion), &cw);
      break;
    default:
      break;
  }
}

// Builds CSS rules from the control's font and colours. An empty colour string adds no rule, which
// leaves that part to the theme. The background goes to the CSS node that paints it, which differs
// by kind: "button", "entry", or the text and tree nodes.
void LinuxFormPeer::applyStyle(ControlWidget& cw) {
  const ControlLayout& s = cw.control->layout();
  const std::string back = LinuxUi::cssColor(cw.control->backColor());
  const std::string fore = LinuxUi::cssColor(cw.control->foreColor());
  std::string rules = "* { " + LinuxUi::cssFont(s.font);
  if (!fore.empty()) rules += " color: " + fore + ";";
  rules += " }\n";
  if (!back.empty()) {
    switch (s.kind) {
      case ControlKind::Button:
      case ControlKind::PictureButton:
        // The theme may paint a gradient as a background image, which would cover the plain
        // colour, so the image is switched off.
        rules += "button { background-image: none; background-color: " + back + "; }\n";
        break;
      case ControlKind::TextBox:
      case ControlKind::PasswordBox:
        rules += "entry { background-image: none; background-color: " + back + "; }\n";
        break;
      case ControlKind::MultiLineText:
      case ControlKind::ListBox:
        rules += "textview text, treeview, textview { background-color: " + back + "; }\n";
        break;
      default:
        rules += "* { background-color: " + back + "; }\n";
        break;
    }
  }
  GtkWidget* target = cw.inner != nullptr ? cw.inner : cw.outer;
  LinuxUi::setWidgetCss(target, rules);
  // The text part is a widget of its own inside the combo box and gets the same rules separately.
  if (s.kind == ControlKind::ComboBox) LinuxUi::setWidgetCss(gtk_bin_get_child(GTK_BIN(cw.inner)), rules);
  if (s.kind == ControlKind::Frame && cw.decoration != nullptr) {
    LinuxUi::setWidgetCss(cw.decoration, rules);
    if (!back.empty()) LinuxUi::setWidgetCss(cw.container, "* { background-color: " + back + "; }");
  }
  if (cw.outer != nullptr && s.kind == ControlKind::Picture && !back.empty())
    LinuxUi::setWidgetCss(cw.outer, "* { background-color: " + back + "; }");
}

// Writes the recorded text into the widget. GTK reports this as a change, so callers hold an
// Applying guard, as createControl and controlChanged do. Kinds that show no text, picture buttons
// among them, are left alone.
void LinuxFormPeer::applyText(ControlWidget& cw) {
  const std::string& text = cw.control->recordedText();
  switch (cw.control->kind()) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
      gtk_button_set_label(GTK_BUTTON(cw.inner), mnemonicText(text).c_str());
      gtk_button_set_use_underline(GTK_BUTTON(cw.inner), TRUE);
      break;
    case ControlKind::Label:
      gtk_label_set_text_with_mnemonic(GTK_LABEL(cw.inner), mnemonicText(text).c_str());
      break;
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
      gtk_entry_set_text(GTK_ENTRY(cw.inner), text.c_str());
      break;
    case ControlKind::MultiLineText:
      gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(cw.inner)), text.c_str(), -1);
      break;
    case ControlKind::ComboBox:
      gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(cw.inner))), text.c_str());
      break;
    case ControlKind::Frame:
      if (cw.decoration != nullptr) {
        if (text.empty()) {
          gtk_frame_set_label_widget(GTK_FRAME(cw.decoration), nullptr);
        } else {
          // A new caption label is made for each change, so it has to be given its font again, and
          // shown, because the show_all in createControl may be long past. Setting it drops the
          // former label.
          GtkWidget* label = gtk_label_new_with_mnemonic(mnemonicText(text).c_str());
          LinuxUi::setWidgetCss(label, "* { " + LinuxUi::cssFont(cw.control->layout().font) + " }");
          gtk_widget_show(label);
          gtk_frame_set_label_widget(GTK_FRAME(cw.decoration), label);
        }
      }
      break;
    default:
      break;
  }
}

void LinuxFormPeer::applyItems(ControlWidget& cw) {
  if (cw.control->kind() == ControlKind::ComboBox) {
    // The text part stays as it is while the list changes.
    GtkEntry* entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(cw.inner)));
    // A copy is needed: the pointer GTK returns belongs to the entry and does not survive a change
    // of its text.
    const std::string keep = gtk_entry_get_text(entry);
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(cw.inner));
    for (const auto& item : cw.control->items()) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(cw.inner), item.c_str());
    gtk_entry_set_text(entry, keep.c_str());
  } else if (cw.control->kind() == ControlKind::ListBox) {
    GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(cw.inner)));
    // Clearing the rows also loses the selection, so applyListIndex has to follow, as it does at
    // both places that call this method.
    gtk_list_store_clear(store);
    for (const auto& item : cw.control->items()) {
      GtkTreeIter iter;
      gtk_list_store_append(store, &iter);
      gtk_list_store_set(store, &iter, 0, item.c_str(), -1);
    }
  }
}

// Brings the widget to the recorded index, counted from 0, where a negative one means no item. The
// rows must already be in place, so this runs after applyItems.
void LinuxFormPeer::applyListIndex(ControlWidget& cw) {
  const int index = cw.control->recordedListIndex();
  if (cw.control->kind() == ControlKind::ComboBox) {
    if (index >= 0) {
      gtk_combo_box_set_active(GTK_COMBO_BOX(cw.inner), index);
    } else if (gtk_combo_box_get_active(GTK_COMBO_BOX(cw.inner)) >= 0) {
      GtkEntry* entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(cw.inner)));
      const std::string keep = gtk_entry_get_text(entry);
      gtk_combo_box_set_active(GTK_COMBO_BOX(cw.inner), -1);
      gtk_entry_set_text(entry, keep.c_str());
    }
  } else if (cw.control->kind() == ControlKind::ListBox) {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(cw.inner));
    if (index < 0) {
      gtk_tree_selection_unselect_all(selection);
      return;
    }
    // The -1 ends the list of indices and is not a row: index 2 gives the path to the third item.
    GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
    gtk_tree_selection_select_path(selection, path);
    // With alignment off, GTK scrolls no further than it must to bring the row into view.
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(cw.inner), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
  }
}

// Asks the widget itself for the kinds a user can type into; for the others the recorded text is
// the answer. The result is a std::string, so it stays valid when the widget changes.
std::string LinuxFormPeer::widgetText(const ControlWidget& cw) const {
  switch (cw.control->kind()) {
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
      return gtk_entry_get_text(GTK_ENTRY(cw.inner));
    case ControlKind::ComboBox:
      return gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(cw.inner))));
    case ControlKind::MultiLineText: {
      GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(cw.inner));
      GtkTextIter start, end;
      gtk_text_buffer_get_bounds(buffer, &start, &end);
      gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
      std::string result = text != nullptr ? text : "";
      g_free(text);
      return result;
    }
    default:
      return cw.control->recordedText();
  }
}

// Carries one changed property from the control to its widgets. Before the widgets exist nothing
// is done, as createControl will read the current values. The guard lasts to the end of the
// method, so signals emitted by these calls raise no user events.
void LinuxFormPeer::controlChanged(Control& control, Prop prop) {
  ControlWidget* cw = byControl(control);
  if (destroyed_ || cw == nullptr || cw->outer == nullptr) return;
  Applying applying(*this);
  switch (prop) {
    case Prop::Text:
      applyText(*cw);
      break;
    case Prop::Enabled:
      gtk_widget_set_sensitive(cw->outer, control.enabled() ? TRUE : FALSE);
      break;
    case Prop::Visible:
      gtk_widget_set_visible(cw->outer, control.visible() ? TRUE : FALSE);
      break;
    case Prop::BackColor:
    case Prop::ForeColor:
      applyStyle(*cw);
      // Pictures and lines look up their colours while drawing, so a new colour appears only after
      // a redraw.
      if (cw->inner != nullptr) gtk_widget_queue_draw(cw->inner);
      break;
    case Prop::Checked:
      if (control.kind() == ControlKind::CheckBox)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(cw->inner), control.recordedChecked() ? TRUE : FALSE);
      break;
    case Prop::Items:
      // Refilling the rows drops the active one, so the index is applied again straight after.
      applyItems(*cw);
      applyListIndex(*cw);
      break;
    case Prop::ListIndex:
      applyListIndex(*cw);
      break;
    case Prop::Tooltip:
      // A null text takes the tooltip away.
      gtk_widget_set_tooltip_text(cw->outer, control.tooltip().empty() ? nullptr : control.tooltip().c_str());
      if (control.kind() == ControlKind::PictureButton)
        atk_object_set_name(gtk_widget_get_accessible(cw->outer), control.tooltip().c_str());
      break;
  }
}

std::optional<std::string> LinuxFormPeer::readText(const Control& control) {
  ControlWidget* cw = byControl(control);
  // No value, as opposed to an empty string, tells the caller that there is no widget to ask.
  if (destroyed_ || cw == nullptr || cw->inner == nullptr) return std::nullopt;
  return widgetText(*cw);
}

std::optional<bool> LinuxFormPeer::readChecked(const Control& control) {
  ControlWidget* cw = byControl(control);
  if (destroyed_ || cw == nullptr || cw->inner == nullptr || control.kind() != ControlKind::CheckBox) return std::nullopt;
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(cw->inner)) != FALSE;
}

std::optional<int> LinuxFormPeer::readListIndex(const Control& control) {
  ControlWidget* cw = byControl(control);
  if (destroyed_ || cw == nullptr || cw->inner == nullptr) return std::nullopt;
  // GTK gives -1 when no row is active, for instance after the user typed a text. The list box
  // below answers -1 in the same way when nothing is selected, while other kinds give no value at
  // all.
  if (control.kind() == ControlKind::ComboBox) return gtk_combo_box_get_active(GTK_COMBO_BOX(cw->inner));
  if (control.kind() != ControlKind::ListBox) return std::nullopt;
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(cw->inner)), &model, &iter)) return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
  const int index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return index;
}

void LinuxFormPeer::setFocusChains() {
  // Tab goes through the input controls in the layout's order, as on
  // Windows; a frame's controls follow where the frame stands.
  std::map<GtkWidget*, GList*> chains;
  // Builds one chain per parent, as a GTK focus chain covers a container's direct children only.
  // With a text box, a frame and a button in that order, Tab goes from the text box through the
  // frame's own chain and then to the button.
  for (auto& cw : controls_) {
    if (cw->outer == nullptr) continue;
    const bool takes = isInputKind(cw->control->kind()) || cw->control->kind() == ControlKind::Frame;
    if (!takes) continue;
    GtkWidget* parent = gtk_widget_get_parent(cw->outer);
    // A missing map entry starts as null, which is GLib's empty list, and g_list_append returns
    // the head to be stored again.
    chains[parent] = g_list_append(chains[parent], cw->outer);
  }
  for (auto& [parent, chain] : chains) {
    // Deprecated in GTK 3 but kept through it: the one way to give a
    // container an order that is not the geometric one.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(parent), chain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(chain);
  }
}

// Copies the picture's pixels into a surface of the form's own, which later redraws use without
// needing the handle again. If the picture cannot be read or is empty, what was painted before
// stays.
void LinuxFormPeer::paintPicture(Control& control, unsigned format, Handle picture, float widthTwips,
                                 float heightTwips) {
  ControlWidget* cw = byControl(control);
  if (destroyed_ || cw == nullptr || cw->inner == nullptr) return;
  LinuxIconImage pixels;
  if (!ui_.x11().readPicture(format, picture, pixels) || pixels.width <= 0 || pixels.height <= 0) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
  // Cairo may pad its rows, so the pixels are copied row by row, each row starting at a multiple
  // of the stride.
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards, so
  // that it does not go on using stale contents.
  cairo_surface_flush(surface);
  for (int y = 0; y < pixels.height; ++y)
    std::copy_n(pixels.argb.data() + static_cast<std::size_t>(y) * pixels.width, pixels.width,
                reinterpret_cast<std::uint32_t*>(data + y * stride));
  cairo_surface_mark_dirty(surface);
  // The record owns one reference to its surface, so the former one is released before the pointer
  // is replaced.
  if (cw->painted != nullptr) cairo_surface_destroy(cw->painted);
  cw->painted = surface;
  const double t = ui_.screen().twipsPerPixelX();
  // Only the wanted size is kept here; the stretching happens in onPictureDraw. At 15 twips per
  // pixel, 480 twips become 32 pixels.
  cw->paintedWidth = widthTwips / t;
  cw->paintedHeight = heightTwips / t;
  gtk_widget_queue_draw(cw->inner);
}

// Paints in layers from the bottom up: background, the layout's image, the picture the program
// painted, then the border, which therefore stays visible over the others.
gboolean LinuxFormPeer::onPictureDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  const ControlLayout& s = cw->control->layout();
  // The width of the sunken edge, whose outer and inner lines take one pixel each.
  const int inset = s.border ? 2 : 0;
  // The picture's own colour, else the form's background beneath it.
  const std::string back = LinuxUi::cssColor(cw->control->backColor());
  GdkRGBA rgba{};
  if (!back.empty() && gdk_rgba_parse(&rgba, back.c_str())) {
    gdk_cairo_set_source_rgba(cr, &rgba);
    cairo_paint(cr);
  } else {
    gtk_render_background(gtk_widget_get_style_context(gtk_widget_get_toplevel(widget)), cr, 0, 0, w, h);
  }
  // The test on the size leaves at least one pixel inside the border, since cairo goes into an
  // error state on a scale of zero.
  if (cw->image != nullptr && w > 2 * inset && h > 2 * inset) {
    // Stretched to the picture's client area, as Windows draws it.
    cairo_save(cr);
    cairo_translate(cr, inset, inset);
    // With a border, a 104 by 54 area leaves 100 by 50, so an image of 50 by 25 is scaled by 2
    // both ways. Restoring the context afterwards keeps this scale from the layers that follow.
    cairo_scale(cr, static_cast<double>(w - 2 * inset) / gdk_pixbuf_get_width(cw->image),
                static_cast<double>(h - 2 * inset) / gdk_pixbuf_get_height(cw->image));
    gdk_cairo_set_source_pixbuf(cr, cw->image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  if (cw->painted != nullptr) {
    // Stretched to the size asked, its top-left corner just inside the border.
    const double sx = cw->paintedWidth / cairo_image_surface_get_width(cw->painted);
    const double sy = cw->paintedHeight / cairo_image_surface_get_height(cw->painted);
    cairo_save(cr);
    cairo_translate(cr, inset, inset);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, cw->painted, 0, 0);
    // Nearest keeps the picture's pixels sharp when enlarged instead of blending neighbours.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  if (s.border) {
    // A sunken edge, dark above and left, light below and right.
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.63, 0.63, 0.63);
    // Cairo centres a stroke on its path, so a line one pixel wide has to run through the middle
    // of the pixels, at .5, or it would smear over two rows.
    cairo_move_to(cr, 0.5, h - 0.5);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, w - 0.5, 0.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.41, 0.41, 0.41);
    cairo_move_to(cr, 1.5, h - 1.5);
    cairo_line_to(cr, 1.5, 1.5);
    cairo_line_to(cr, w - 1.5, 1.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Drawn last, so the light line covers the ends of the dark one in the two corners where they
    // meet.
    cairo_move_to(cr, 0.5, h - 0.5);
    cairo_line_to(cr, w - 0.5, h - 0.5);
    cairo_line_to(cr, w - 0.5, 0.5);
    cairo_stroke(cr);
  }
  return FALSE;
}

gboolean LinuxFormPeer::onLineDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* cw = static_cast<ControlWidget*>(data);
  const ControlLayout& s = cw->control->layout();
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  // A line without a colour of its own is black, and so is one whose colour yields no CSS text.
  const Color color = cw->control->foreColor() == kColorDefault ? 0 : cw->control->foreColor();
  const std::string css = LinuxUi::cssColor(color);
  GdkRGBA rgba{};
  gdk_rgba_parse(&rgba, css.empty() ? "#000000" : css.c_str());
  gdk_cairo_set_source_rgba(cr, &rgba);
  cairo_set_line_width(cr, s.lineWidth);
  // Half the pen lies on either side of the path, so the ends are moved in by that much to keep
  // the stroke inside the box.
  const double half = s.lineWidth / 2.0;
  // From the start point to the end point, inside the line's box.
  const bool downRight = (s.width >= 0) == (s.height >= 0);
  // The box has lost the signs, so they choose the diagonal here; equal signs mean top left to
  // bottom right. At 15 twips per pixel with a pen of 1, width 150 and height -75 make a box of 11
  // by 6, and the line runs from (0.5, 5.5) to (10.5, 0.5).
  const double x0 = half, x1 = w - half;
  const double y0 = downRight ? half : h - half, y1 = downRight ? h - half : half;
  // An upright or level line keeps the same x or y at both ends, so it stays straight even if the
  // box is larger than the pen.
  cairo_move_to(cr, s.width == 0 ? half : x0, s.height == 0 ? half : y0);
  cairo_line_to(cr, s.width == 0 ? half : x1, s.height == 0 ? half : y1);
  cairo_stroke(cr);
  return FALSE;
}

}  // namespace quelby
