/*
 * Simulates top-level windows as a front-to-back list plus one active handle. Each form's peer
 * adds an entry to that list when built and later looks it up by handle, because restacking copies
 * and re-creates entries. Peers keep what a control's window holds apart from what the control has
 * recorded: program changes are copied in through controlChanged, user actions update the window
 * value and then tell the control, and the quiet setters change the window value alone. Controls
 * not marked madeFirst have no handle until createControls runs.
 */
#include "platform/sim/sim_ui.h"

#include <algorithm>
#include <stdexcept>

namespace quelby::sim {

// ---------------------------------------------------------------- SimUi

SimUi::SimUi(SimLoop& loop, SimScreen& screen) : loop_(loop), screen_(screen) {}
SimUi::~SimUi() = default;

std::unique_ptr<FormPeer> SimUi::createPeer(Form& form) { return std::make_unique<SimFormPeer>(*this, form); }

// The pointer leads into the list and dies when its entry is erased, which raise() and minimized()
// do even though the window lives on.
SimWindow* SimUi::find(Handle handle) {
  for (auto& w : windows_)
    if (w.handle == handle) return &w;
  return nullptr;
}

Handle SimUi::addForeign(const std::string& title, std::uint32_t style, bool onTop) {
  SimWindow w;
  w.handle = newHandle();
  w.title = title;
  w.style = style;
  w.rect = {1500, 1500, 6000, 4500};
  const Handle h = w.handle;
  if (onTop) {
    attach(w);
    if (w.visible()) active_ = h;
  } else {
    // At the very back, and without touching the active window even if this one is visible.
    windows_.push_back(w);
  }
  return h;
}

// Added at the back first because the onTop path of addForeign would also activate it; raise()
// then changes only the stacking.
Handle SimUi::addShell(const std::string& title) {
  const Handle h = addForeign(title, kWsVisibleStyle | kWsCaptionStyle, false);
  find(h)->shell = true;
  raise(h);
  return h;
}

void SimUi::removeWindow(Handle handle) { detach(handle); }

void SimUi::setTitle(Handle handle, const std::string& title) {
  if (SimWindow* w = find(handle)) w->title = title;
}

// Moves the window to the front of its band by erasing the entry and inserting a copy. With
// topmost T1 and T2 above A and B, raising B gives T1, T2, B, A. Pointers to the old entry are
// invalid afterwards.
void SimUi::raise(Handle handle) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto& w) { return w.handle == handle; });
  if (it == windows_.end()) return;
  SimWindow w = *it;
  windows_.erase(it);
  auto pos = windows_.begin();
  if (!w.topMost)
    while (pos != windows_.end() && pos->topMost) ++pos;
  windows_.insert(pos, w);
}

// An unknown handle leaves the current activation alone. Visibility is not checked here, so
// callers decide whether the window may be active.
void SimUi::activate(Handle handle) {
  SimWindow* w = find(handle);
  if (!w) return;
  active_ = handle;
  raise(handle);
}

Handle SimUi::topWindow() const { return windows_.empty() ? 0 : windows_.front().handle; }

// Counts hidden and minimized windows too; 0 means either the last window or an unknown handle.
Handle SimUi::below(Handle handle) const {
  for (auto it = windows_.begin(); it != windows_.end(); ++it) {
    if (it->handle == handle) {
      ++it;
      return it == windows_.end() ? 0 : it->handle;
    }
  }
  return 0;
}

void SimUi::attach(SimWindow window) {
  const Handle h = window.handle;
  windows_.push_front(window);
  // The front is only provisional: raise() puts a window that is not topmost below the topmost
  // ones.
  raise(h);
}

void SimUi::detach(Handle handle) {
  windows_.remove_if([&](auto& w) { return w.handle == handle; });
  if (active_ == handle) {
    active_ = 0;
    // The closed window has already left the list, so the search cannot pick it again. The
    // frontmost eligible window takes over without being raised; with none, active_ stays 0.
    for (auto& w : windows_)
      if (w.visible() && !w.minimized() && !w.refusesActivation()) {
        active_ = w.handle;
        break;
      }
  }
}

void SimUi::minimized(Handle handle) {
  if (!passActivationOnMinimize) return;
  // Windows moves a minimized window to the bottom of the Z order and
  // activates the next visible, restored, captioned window.
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto& w) { return w.handle == handle; });
  if (it == windows_.end()) return;
  SimWindow w = *it;
  auto next = windows_.erase(it);
  Handle nextActive = 0;
  // The search starts just below the minimized window and does not wrap to those above it.
  // Comparing with the whole caption mask demands all of its bits, not just one. For A, B, C with
  // A active and B eligible, minimizing A leaves B, C, A with B active.
  for (auto n = next; n != windows_.end(); ++n)
    if (n->visible() && !n->minimized() && (n->style & kWsCaptionStyle) == kWsCaptionStyle) {
      nextActive = n->handle;
      break;
    }
  // It goes to the bottom of its band: a topmost window stays topmost.
  auto bottom = windows_.end();
  if (w.topMost) bottom = std::find_if(windows_.begin(), windows_.end(), [](auto& o) { return !o.topMost; });
  windows_.insert(bottom, w);
  // Minimizing a background window must not take the activation from the window that has it.
  if (active_ == handle || active_ == 0) active_ = nextActive;
}

SimFormPeer* SimUi::peerOf(const std::string& formName) {
  for (auto& w : windows_)
    if (w.peer && w.peer->formName() == formName) return w.peer;
  return nullptr;
}

// Returns a separate vector, so callers can fire events while walking it even if a handler
// restacks windows_.
std::vector<SimFormPeer*> SimUi::peers() const {
  std::vector<SimFormPeer*> out;
  for (auto& w : windows_)
    if (w.peer) out.push_back(w.peer);
  return out;
}

// In the result, left and top are the offset from the outer corner to the client area, while width
// and height are the total growth. A sizable frame without a menu bar at 15 twips per pixel gives
// {60, 345, 120, 405}: 4 pixels of border, 23 above the client area, 27 in height overall.
TwipRect SimUi::frameExtra(const FormLayout& layout) const {
  if (layout.sizeIsOuter) return {};
  int border = 0, caption = 0;
  switch (layout.frame) {
    case FrameStyle::Sizable:
      border = 4;
      caption = 19;
      break;
    case FrameStyle::FixedDialog:
      border = 3;
      caption = 19;
      break;
    case FrameStyle::None:
      break;
  }
  const bool menuBar = std::any_of(layout.menus.begin(), layout.menus.end(), [](auto& m) { return m.visible; });
  const int top = border + caption + (menuBar ? 19 : 0);
  return {border * screen_.tppX, top * screen_.tppY, 2 * border * screen_.tppX, (top + border) * screen_.tppY};
}

// ---------------------------------------------------------------- SimFormPeer

bool SimWindow::refusesActivation() const { return peer && peer->form().layout().noActivate; }

SimFormPeer::SimFormPeer(SimUi& ui, Form& form) : ui_(ui), form_(form) {
  const FormLayout& layout = form.layout();
  SimWindow w;
  w.handle = handle_ = ui.newHandle();
  w.title = form.caption();
  w.foreign = false;
  w.peer = this;
  switch (layout.frame) {
    case FrameStyle::Sizable:
      w.style = kWsCaptionStyle | kWsThickFrameStyle | kWsSysMenuStyle | (layout.minButton ? kWsMinimizeBoxStyle : 0);
      break;
    case FrameStyle::FixedDialog:
      w.style = kWsCaptionStyle | kWsSysMenuStyle;
      break;
    case FrameStyle::None:
      w.style = kWsPopupStyle;
      break;
  }
  w.topMost = layout.topMost;
  const TwipRect extra = ui.frameExtra(layout);
  // A form that fixes only one coordinate still uses up a cascade step, for the other one. The
  // first cascaded form opens at 1800, 1200 and the second at 2100, 1500; the ninth is back at the
  // first place.
  const int step = layout.left && layout.top ? 0 : ui.nextCascadeStep();
  int left = layout.left.value_or(1800 + 300 * step);
  int top = layout.top.value_or(1200 + 300 * step);
  // The layout names the client corner here, so the frame offset is taken off to get the outer
  // corner.
  if (layout.positionIsClient) {
    left -= extra.left;
    top -= extra.top;
  }
  w.rect = {left, top, layout.clientWidth + extra.width, layout.clientHeight + extra.height};
  // Controls marked madeFirst get their handles now and keep them, since createControls skips
  // controls that already have one. Window values start from what each control has recorded.
  for (auto& c : form.controls()) {
    if (c->layout().madeFirst) controlHandles_[c.get()] = ui.newHandle();
    values_[c.get()] = {c->recordedText(), c->recordedChecked(), c->recordedListIndex()};
  }
  // The window enters the stack without the visible style and is not activated; show() does both.
  ui.attach(w);
}

void SimFormPeer::createControls() {
  for (auto& c : form_.controls())
    if (!controlHandles_.count(c.get())) controlHandles_[c.get()] = ui_.newHandle();
}

SimFormPeer::~SimFormPeer() {
  // After destroy() the window has already been detached.
  if (!destroyed_) ui_.detach(handle_);
}

SimWindow* SimFormPeer::window() { return destroyed_ ? nullptr : ui_.find(handle_); }

// Copies the control's recorded state into its window values. The counter goes up for every
// notification, even for a property that has no window value here.
void SimFormPeer::controlChanged(Control& control, Prop prop) {
  ++changes_;
  WindowValues& values = values_[&control];
  switch (prop) {
    case Prop::Text:
      values.text = control.recordedText();
      break;
    case Prop::Checked:
      values.checked = control.recordedChecked();
      break;
    case Prop::ListIndex:
      values.listIndex = control.recordedListIndex();
      // Selecting an entry in a combo box also replaces its edit text; clearing the selection
      // brings back the recorded text.
      if (values.listIndex >= 0 && control.kind() == ControlKind::ComboBox)
        values.text = control.item(values.listIndex);
      else if (values.listIndex < 0 && control.kind() == ControlKind::ComboBox)
        values.text = control.recordedText();
      break;
    case Prop::Items:
      // A rebuilt list keeps the edit part's text unless an item is selected.
      values.listIndex = control.recordedListIndex();
      if (values.listIndex >= 0 && control.kind() == ControlKind::ComboBox)
        values.text = control.item(values.listIndex);
      break;
    default:
      break;
  }
}

// No value means that the window is gone or the control is unknown, which callers can tell apart
// from an empty text.
std::optional<std::string> SimFormPeer::readText(const Control& control) {
  if (destroyed_) return std::nullopt;
  auto it = values_.find(&control);
  return it == values_.end() ? std::nullopt : std::optional<std::string>(it->second.text);
}

std::optional<bool> SimFormPeer::readChecked(const Control& control) {
  if (destroyed_) return std::nullopt;
  auto it = values_.find(&control);
  return it == values_.end() ? std::nullopt : std::optional<bool>(it->second.checked);
}

std::optional<int> SimFormPeer::readListIndex(const Control& control) {
  if (destroyed_) return std::nullopt;
  auto it = values_.find(&control);
  return it == values_.end() ? std::nullopt : std::optional<int>(it->second.listIndex);
}

void SimFormPeer::captionChanged() {
  ++changes_;
  if (SimWindow* w = window()) w->title = form_.caption();
}

void SimFormPeer::show() {
  SimWindow* w = window();
  if (!w) return;
  const bool first = !shownOnce_;
  // Set before any event fires, so a resize handler that calls show() again does not cause a
  // second first-time resize.
  shownOnce_ = true;
  w->style |= kWsVisibleStyle;
  // A minimized form becomes visible but is neither raised nor activated, unless it has
  // noActivate, in which case it is raised.
  if (form_.layout().noActivate)
    ui_.raise(handle_);
  else if (!w->minimized())
    ui_.activate(handle_);
  if (first) form_.fireResize();
}

void SimFormPeer::hide() {
  SimWindow* w = window();
  if (!w || !w->visible()) return;
  w->style &= ~kWsVisibleStyle;
  if (ui_.active() == handle_) {
    // The handle is noted first and activated after the loop, because activation restacks the very
    // list being walked.
    Handle next = 0;
    for (auto& o : ui_.windows())
      if (o.handle != handle_ && o.visible() && !o.minimized() && !o.refusesActivation()) {
        next = o.handle;
        break;
      }
    if (next)
      ui_.activate(next);
  }
}

bool SimFormPeer::visible() const {
  auto* self = const_cast<SimFormPeer*>(this);
  SimWindow* w = self->window();
  return w && w->visible();
}

WindowState SimFormPeer::state() const {
  auto* self = const_cast<SimFormPeer*>(this);
  SimWindow* w = self->window();
  return w && w->minimized() ? WindowState::Minimized : WindowState::Normal;
}

// A hidden window only changes its style bit, without affecting stacking or activation, but the
// resize event still fires. Setting the current state again does nothing.
void SimFormPeer::setState(WindowState state, bool activate) {
  SimWindow* w = window();
  if (!w || this->state() == state) return;
  if (state == WindowState::Minimized) {
    // The bit has to be set before the call below, which moves a copy of this entry and leaves w
    // invalid.
    w->style |= kWsMinimizeStyle;
    if (w->visible()) ui_.minimized(handle_);
  } else {
    w->style &= ~kWsMinimizeStyle;
    if (w->visible()) {
      if (activate)
        ui_.activate(handle_);
      else
        ui_.raise(handle_);
    }
  }
  form_.fireResize();
}

TwipRect SimFormPeer::outerRect() const {
  auto* self = const_cast<SimFormPeer*>(this);
  SimWindow* w = self->window();
  return w ? w->rect : TwipRect{};
}

void SimFormPeer::moveTo(int left, int top) {
  SimWindow* w = window();
  if (!w) return;
  // Only real changes of position count as moves.
  if (w->rect.left != left || w->rect.top != top) ++moves_;
  w->rect.left = left;
  w->rect.top = top;
}

void SimFormPeer::resizeTo(int width, int height) {
  SimWindow* w = window();
  // An unchanged size returns without an event, so a resize handler that sets the same size again
  // does not recurse.
  if (!w || (w->rect.width == width && w->rect.height == height)) return;
  w->rect.width = width;
  w->rect.height = height;
  form_.fireResize();
}

void SimFormPeer::activate() {
  if (window()) ui_.activate(handle_);
}

Handle SimFormPeer::controlHandle(const Control& control) const {
  auto it = controlHandles_.find(&control);
  return it == controlHandles_.end() ? 0 : it->second;
}

bool SimFormPeer::topMost() const {
  auto* self = const_cast<SimFormPeer*>(this);
  SimWindow* w = self->window();
  return w && w->topMost;
}

// Plays the next scripted choice; with none queued, the menu is dismissed after zero seconds. The
// choice is taken off the queue before the nested loop, so a menu opened meanwhile gets the
// following one.
void SimFormPeer::popupMenu(MenuItem& menu) {
  ++popupsShown_;
  PopupChoice choice;
  if (!popupChoices_.empty()) {
    choice = popupChoices_.front();
    popupChoices_.pop_front();
  }
  popupOpen_ = true;
  ui_.loop().runNested(choice.seconds);
  popupOpen_ = false;
  // The nested loop may have run code that destroyed the form, and then nothing must be clicked.
  if (choice.item.empty() || destroyed_) return;
  for (auto& item : menu.items())
    if (item->name() == choice.item) {
      item->fireClick();
      return;
    }
  throw std::logic_error("pop-up menu " + menu.name() + " has no item " + choice.item);
}

// Can be called repeatedly. From here on window() returns null and the value reads return nothing.
void SimFormPeer::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  ui_.detach(handle_);
}

// Gatekeeper for the user actions on controls: it throws when a user could not reach the control,
// so a test cannot act on something hidden or disabled. Of the enclosing containers, only the
// direct parent is checked.
Control& SimFormPeer::usable(const std::string& name, int index) {
  if (destroyed_) throw std::logic_error(form_.name() + " is not loaded");
  Control& c = form_(name, index);
  if (!visible() || state() == WindowState::Minimized)
    throw std::logic_error(form_.name() + " is not on the screen: cannot use " + name);
  if (!c.enabled()) throw std::logic_error(name + " is disabled");
  if (!c.visible()) throw std::logic_error(name + " is hidden");
  if (!c.layout().parent.empty() && !form_(c.layout().parent, c.layout().parentIndex).visible())
    throw std::logic_error(name + " is inside a hidden frame");
  return c;
}

void SimFormPeer::userMinimize() { setState(WindowState::Minimized, true); }
void SimFormPeer::userRestore() { setState(WindowState::Normal, true); }
// Only asks the form to close; the window stays until destroy() is called.
void SimFormPeer::userClose() {
  if (!destroyed_) form_.fireCloseRequest();
}
void SimFormPeer::userMove(int left, int top) { moveTo(left, top); }
void SimFormPeer::userResize(int width, int height) { resizeTo(width, height); }

void SimFormPeer::userClick(const std::string& name, int index) {
  Control& c = usable(name, index);
  if (!form_.layout().noActivate) ui_.activate(handle_);
  if (c.kind() == ControlKind::CheckBox) {
    WindowValues& values = values_[&c];
    // The window value flips before the control is told, so a readChecked made during that call
    // already sees the new state.
    values.checked = !values.checked;
    c.userSetChecked(values.checked);
  } else
    c.fireClick();
}

void SimFormPeer::userDblClick(const std::string& name, int index) {
  Control& c = usable(name, index);
  ui_.activate(handle_);
  c.fireDblClick();
}

void SimFormPeer::userType(const std::string& name, const std::string& text, int index) {
  Control& c = usable(name, index);
  ui_.activate(handle_);
  values_[&c].text = text;
  c.userSetText(text);
}

void SimFormPeer::userPick(const std::string& name, int position, int index) {
  Control& c = usable(name, index);
  ui_.activate(handle_);
  // An out-of-range position leaves the window values alone but is still passed on to the control.
  if (position >= 0 && position < c.listCount()) {
    WindowValues& values = values_[&c];
    values.listIndex = position;
    if (c.kind() == ControlKind::ComboBox) values.text = c.item(position);
  }
  c.userPick(position);
}

// Needs only a loaded form, unlike usable(): another program can change a control that is hidden
// or disabled.
SimFormPeer::WindowValues& SimFormPeer::valuesOf(const std::string& name, int index) {
  if (destroyed_) throw std::logic_error(form_.name() + " is not loaded");
  return values_[&form_(name, index)];
}

void SimFormPeer::setTextQuietly(const std::string& name, const std::string& text, int index) {
  valuesOf(name, index).text = text;
}

void SimFormPeer::setCheckedQuietly(const std::string& name, bool on, int index) {
  valuesOf(name, index).checked = on;
}

void SimFormPeer::setListIndexQuietly(const std::string& name, int position, int index) {
  Control& c = form_(name, index);
  WindowValues& values = valuesOf(name, index);
  // Positions outside the list become -1: with three items, 2 is kept and 3 becomes -1. A combo
  // box then keeps its text.
  values.listIndex = position >= 0 && position < c.listCount() ? position : -1;
  if (values.listIndex >= 0 && c.kind() == ControlKind::ComboBox) values.text = c.item(values.listIndex);
}

void SimFormPeer::userMenu(const std::string& item) {
  if (!visible()) throw std::logic_error(form_.name() + " is not on the screen");
  form_.menu(item).fireClick();
}

// Converts pixels to twips for the event: x 512 at 15 twips per pixel arrives as 7680. Returns
// false if no control of this form owns the handle, so the caller can try the next form.
bool SimFormPeer::deliverMouseMove(Handle control, int xPixels, int yPixels) {
  for (auto& [c, h] : controlHandles_)
    if (h == control) {
      const_cast<Control*>(c)->fireMouseMove(static_cast<float>(xPixels * ui_.screen().tppX),
                                             static_cast<float>(yPixels * ui_.screen().tppY));
      return true;
    }
  return false;
}

}  // namespace quelby::sim
