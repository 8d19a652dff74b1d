/*
 * Keeps the state of a window's controls, menus and timers as a record and connects it to the
 * platform's window. A setter compares, updates the record and reports through the form to the
 * peer; a read of a value the window owns goes the same way and refreshes the record with the
 * answer. Once the form is destroyed, or before its peer exists, those reads fall back on the
 * record. User input enters from the peer, changes the record and runs handlers without reporting
 * back. The destroyed flag guards both directions, so destroy() takes the last values before
 * setting it.
 */
#include "platform/form.h"

#include <stdexcept>

#include "platform/secure_wipe.h"

namespace quelby {

// ---------------------------------------------------------------- Control

Control::Control(Form& form, ControlLayout layout)
    : form_(form),
      layout_(std::move(layout)),
      text_(layout_.text),
      enabled_(layout_.enabled),
      visible_(layout_.visible),
      backColor_(layout_.backColor),
      foreColor_(layout_.foreColor),
      tooltip_(layout_.tooltip),
      items_(layout_.items) {}

void Control::changed(Prop prop) { form_.controlChanged(*this, prop); }

bool Control::textIsTheWindows() const {
  switch (layout_.kind) {
    case ControlKind::TextBox:
    case ControlKind::PasswordBox:
    case ControlKind::MultiLineText:
    case ControlKind::ComboBox:
      return true;
    default:
      return false;
  }
}

bool Control::keepsNoCopy() const { return layout_.kind == ControlKind::PasswordBox; }

// Const, yet it refreshes the mutable record with what the window answers. The record itself is
// returned for kinds without editable text, and whenever the form gives no answer.
std::string Control::text() const {
  if (textIsTheWindows())
    if (std::optional<std::string> now = form_.readText(*this)) {
      secureWipe(text_);  // the text read before may be a password's
      // A masked box's text is read afresh each time and held only by the
      // caller; the window holds the one copy.
      if (keepsNoCopy()) return std::move(*now);
      text_ = std::move(*now);
    }
  return text_;
}

// Compares with the window's text, not the record. If the record holds "ab" but the user has typed
// "abc", setText("ab") still goes through. Both the text read for the comparison and an unused
// argument are wiped, as either may be a password.
void Control::setText(std::string text) {
  std::string now = this->text();
  const bool same = text == now;
  secureWipe(now);
  if (same) {
    secureWipe(text);
    return;
  }
  // Wiped before the assignment, which may release or reuse the old buffer with its bytes still in
  // it.
  secureWipe(text_);  // the text it replaces may be a password's
  text_ = std::move(text);
  secureWipe(text);  // a short text moves by copy and leaves its bytes behind
  // The record must hold the new text here, because the peer applies it to the window from there;
  // a masked box's record may be wiped only afterwards.
  changed(Prop::Text);
  // Once the window shows a masked box's text, the record lets it go; until
  // the window exists the record keeps it for the window to take.
  if (keepsNoCopy())
    if (std::optional<std::string> shown = form_.readText(*this)) {
      // The read only tells whether a window exists; its text isn't needed.
      secureWipe(*shown);
      secureWipe(text_);
    }
}

// The window is not asked for this value, so the record alone decides whether anything changes;
// the visible flag, colours and tooltip work alike.
void Control::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  changed(Prop::Enabled);
}

void Control::setVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  changed(Prop::Visible);
}

void Control::setBackColor(Color color) {
  if (color == backColor_) return;
  backColor_ = color;
  changed(Prop::BackColor);
}

void Control::setForeColor(Color color) {
  if (color == foreColor_) return;
  foreColor_ = color;
  changed(Prop::ForeColor);
}

void Control::setTooltip(std::string tip) {
  if (tip == tooltip_) return;
  tooltip_ = std::move(tip);
  changed(Prop::Tooltip);
}

bool Control::checked() const {
  if (layout_.kind == ControlKind::CheckBox)
    if (std::optional<bool> now = form_.readChecked(*this)) checked_ = *now;
  return checked_;
}

void Control::setChecked(bool on) {
  if (on == checked()) return;
  checked_ = on;
  changed(Prop::Checked);
  // Runs last, so a handler that calls checked() sees the new state.
  fireClick();
}

std::string Control::item(int position) const {
  if (position < 0 || position >= listCount()) return {};
  return items_[static_cast<std::size_t>(position)];
}

void Control::addItem(std::string item) {
  items_.push_back(std::move(item));
  changed(Prop::Items);
}

void Control::removeItem(int position) {
  if (position < 0 || position >= listCount()) return;
  // Read before the erase, while the window's list and items_ still match.
  const int selected = listIndex();
  items_.erase(items_.begin() + position);
  // With three items and position 2 selected, removing one leaves two; 2 >= 2 gives -1, so the
  // record never points past the end.
  listIndex_ = selected >= listCount() ? -1 : selected;
  changed(Prop::Items);
}

void Control::clear() {
  if (items_.empty()) return;
  items_.clear();
  listIndex_ = -1;
  changed(Prop::Items);
}

int Control::listIndex() const {
  if (layout_.kind == ControlKind::ComboBox || layout_.kind == ControlKind::ListBox)
    if (std::optional<int> now = form_.readListIndex(*this)) listIndex_ = *now;
  return listIndex_;
}

// Has to run before the form counts as destroyed, since its reads give nothing after that. The
// getters are called only for their effect on the record.
void Control::recordWindowValues() {
  // Nothing of a masked box's text outlives its window.
  if (keepsNoCopy())
    secureWipe(text_);
  else
    text();
  checked();
  listIndex();
}

// A position outside the list clears the selection. Unlike setChecked, this runs no handler.
void Control::setListIndex(int position) {
  if (position < -1 || position >= listCount()) position = -1;
  if (position == listIndex()) return;
  listIndex_ = position;
  if (position >= 0 && layout_.kind == ControlKind::ComboBox) text_ = items_[static_cast<std::size_t>(position)];
  changed(Prop::ListIndex);
}

// A repeated report of the recorded text runs no handler. A masked box has no record to compare
// with, so each report runs it.
void Control::userSetText(std::string text) {
  if (keepsNoCopy()) {
    // The window holds the edited text; the handler reads it from there.
    secureWipe(text);
    secureWipe(text_);
  } else {
    if (text == text_) return;
    text_ = std::move(text);
  }
  if (onChange && !form_.destroyed()) onChange();
}

void Control::userSetChecked(bool on) {
  // Every click of the user's changes the state: it always runs the handler.
  checked_ = on;
  fireClick();
}

// Picking the item already selected still runs the click handler.
void Control::userPick(int position) {
  if (position < 0 || position >= listCount()) return;
  listIndex_ = position;
  if (layout_.kind == ControlKind::ComboBox) text_ = items_[static_cast<std::size_t>(position)];
  fireClick();
}

void Control::fireClick() {
  if (onClick && !form_.destroyed()) onClick();
}

void Control::fireDblClick() {
  if (onDblClick && !form_.destroyed()) onDblClick();
}

void Control::fireMouseMove(float x, float y) {
  if (onMouseMove && !form_.destroyed()) onMouseMove(x, y);
}

// ---------------------------------------------------------------- MenuItem

MenuItem::MenuItem(Form& form, MenuLayout layout, MenuItem* parent)
    : form_(form), layout_(std::move(layout)), parent_(parent) {
  // Builds the whole submenu tree recursively. Each item is held by pointer, so the parent address
  // given to its children stays valid.
  for (auto& child : layout_.items) items_.push_back(std::make_unique<MenuItem>(form_, child, this));
}

// ---------------------------------------------------------------- Form

Form::Form(FormLayout layout, Ui& ui, Loop& loop, const std::function<void(Form&)>& firstStep)
    : layout_(std::move(layout)), caption_(layout_.caption) {
  for (const auto& cs : layout_.controls) {
    if (cs.kind == ControlKind::Timer) {
      const std::string name = cs.name;
      // The handler is looked up at each tick, so it can be set or replaced after the timer was
      // made; until then a tick does nothing.
      timers_[name] = loop.createTimer(cs.interval, cs.enabled, [this, name] {
        if (destroyed_) return;
        auto it = timerHandlers_.find(name);
        if (it != timerHandlers_.end() && it->second) it->second();
      });
      continue;
    }
    auto control = std::make_unique<Control>(*this, cs);
    // Taken before the move below empties `control`; the object itself stays where it is.
    byName_[{cs.name, cs.index}] = control.get();
    controls_.push_back(std::move(control));
  }
  for (const auto& ms : layout_.menus) menus_.push_back(std::make_unique<MenuItem>(*this, ms, nullptr));
  // Controls and menus are complete by now, so the peer can walk them. While createPeer runs,
  // peer_ is still null and control changes stay in the record.
  peer_ = ui.createPeer(*this);
  if (firstStep) firstStep(*this);
  peer_->createControls();
}

Form::~Form() {
  if (!destroyed_) destroy();
}

// Timers are not in byName_, so asking for one here throws as well; use timer().
Control& Form::operator()(const std::string& name, int index) {
  auto it = byName_.find({name, index});
  if (it == byName_.end()) throw std::out_of_range("no control " + name + "(" + std::to_string(index) + ") on " + layout_.name);
  return *it->second;
}

const Control& Form::operator()(const std::string& name, int index) const {
  auto it = byName_.find({name, index});
  if (it == byName_.end()) throw std::out_of_range("no control " + name + "(" + std::to_string(index) + ") on " + layout_.name);
  return *it->second;
}

bool Form::hasControl(const std::string& name, int index) const { return byName_.count({name, index}) != 0; }

// Depth first: an item is tested before its submenu, and the submenu before the next sibling. The
// first match wins.
MenuItem* Form::findMenu(std::vector<std::unique_ptr<MenuItem>>& list, const std::string& name) {
  for (auto& item : list) {
    if (item->name() == name) return item.get();
    if (MenuItem* found = findMenu(item->items(), name)) return found;
  }
  return nullptr;
}

MenuItem& Form::menu(const std::string& name) {
  MenuItem* item = findMenu(menus_, name);
  if (!item) throw std::out_of_range("no menu " + name + " on " + layout_.name);
  return *item;
}

Timer& Form::timer(const std::string& name) {
  auto it = timers_.find(name);
  if (it == timers_.end()) throw std::out_of_range("no timer " + name + " on " + layout_.name);
  return *it->second;
}

void Form::setTimerHandler(const std::string& name, std::function<void()> onTick) {
  // Throws for an unknown name, which would otherwise store a handler that no tick looks up.
  timer(name);  // must exist
  timerHandlers_[name] = std::move(onTick);
}

void Form::setCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  if (!destroyed_) peer_->captionChanged();
}

// A change made after destruction stays in the record only.
void Form::controlChanged(Control& control, Prop prop) {
  if (!destroyed_ && peer_) peer_->controlChanged(control, prop);
}

std::optional<std::string> Form::readText(const Control& control) const {
  return destroyed_ || !peer_ ? std::nullopt : peer_->readText(control);
}

std::optional<bool> Form::readChecked(const Control& control) const {
  return destroyed_ || !peer_ ? std::nullopt : peer_->readChecked(control);
}

std::optional<int> Form::readListIndex(const Control& control) const {
  return destroyed_ || !peer_ ? std::nullopt : peer_->readListIndex(control);
}

// This and the window calls below test only destroyed_, so they need the peer to be set. After
// destruction they do nothing or return a neutral value: false, Normal, an empty rectangle or 0.
void Form::show() {
  if (!destroyed_) peer_->show();
}
void Form::hide() {
  if (!destroyed_) peer_->hide();
}
bool Form::visible() const { return !destroyed_ && peer_->visible(); }
WindowState Form::state() const { return destroyed_ ? WindowState::Normal : peer_->state(); }
void Form::setState(WindowState state, bool activate) {
  if (!destroyed_) peer_->setState(state, activate);
}
TwipRect Form::outerRect() const { return destroyed_ ? TwipRect{} : peer_->outerRect(); }
void Form::move(int left, int top) {
  if (!destroyed_) peer_->moveTo(left, top);
}
void Form::resize(int width, int height) {
  if (!destroyed_) peer_->resizeTo(width, height);
}
void Form::activate() {
  if (!destroyed_) peer_->activate();
}
Handle Form::handle() const { return destroyed_ ? 0 : peer_->handle(); }
Handle Form::controlHandle(const std::string& name, int index) const {
  return destroyed_ ? 0 : peer_->controlHandle((*this)(name, index));
}
std::uint32_t Form::iconHandle() const { return destroyed_ ? 0 : peer_->iconHandle(); }

void Form::popupMenu(const std::string& menuName) {
  // The chosen item's handler has already run when this returns and may have destroyed the form,
  // so nothing follows it.
  if (!destroyed_) peer_->popupMenu(menu(menuName));
}

void Form::paintPicture(const std::string& control, unsigned format, Handle picture, float widthTwips,
                        float heightTwips) {
  if (!destroyed_) peer_->paintPicture((*this)(control), format, picture, widthTwips, heightTwips);
}

void Form::destroy() {
  if (destroyed_) return;
  for (auto& [name, timer] : timers_) timer->setEnabled(false);
  // What the window showed last stays readable after it is gone.
  for (auto& control : controls_) control->recordWindowValues();
  // Set before the peer tears the window down, so that an event raised meanwhile runs no handler
  // and a nested destroy() returns at once.
  destroyed_ = true;
  peer_->destroy();
}

}  // namespace quelby
