// Retained windows and controls.
//
// A Form is built from a FormLayout. It keeps the state of every control (text,
// enabled, visible, colours, items, checked) and hands each change to its
// FormPeer, the platform's side of the window, only when the value really
// changes, so re-applying an unchanged view never touches the real window.
//
// The values a user or another program can change in the window (the text of
// text, password and combo boxes, a check box's state, a list's selection)
// are read from the window through the peer whenever the program asks for
// them, because the window is not bound to tell: another program can set
// them without any notification. A set compares with that value too. The
// control's own record of them is what the peer applies to the window, and
// what counts while there is no window.
//
// Input from the user arrives from the peer through the user*() calls, which
// update the record without echoing it back, and through the fire*() calls,
// which run the handlers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/form_layout.h"
#include "platform/loop.h"
#include "platform/types.h"

namespace quelby {

class Form;
class FormPeer;

enum class Prop { Text, Enabled, Visible, BackColor, ForeColor, Checked, Items, ListIndex, Tooltip };

class Control {
 public:
  Control(Form& form, ControlLayout layout);

  const ControlLayout& layout() const { return layout_; }
  const std::string& name() const { return layout_.name; }
  int index() const { return layout_.index; }
  ControlKind kind() const { return layout_.kind; }
  Form& form() { return form_; }

  // For text, password and combo boxes the text the window shows now. A
  // masked password box keeps no copy of its own while its window exists:
  // each read comes from the window and is the caller's to wipe.
  std::string text() const;
  void setText(std::string text);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool visible() const { return visible_; }
  void setVisible(bool on);
  Color backColor() const { return backColor_; }
  void setBackColor(Color color);
  Color foreColor() const { return foreColor_; }
  void setForeColor(Color color);
  const std::string& tooltip() const { return tooltip_; }
  void setTooltip(std::string tip);

  // Check boxes: the state the window shows now. Changing the value runs the
  // click handler, as a user's click does.
  bool checked() const;
  void setChecked(bool on);

  // Combo and list boxes. Reading outside the list yields the empty text.
  int listCount() const { return static_cast<int>(items_.size()); }
  std::string item(int position) const;
  const std::vector<std::string>& items() const { return items_; }
  void addItem(std::string item);
  void removeItem(int position);
  void clear();
  // The selection the window shows now, or -1.
  int listIndex() const;
  void setListIndex(int position);

  // The record: the values as last set by the program, reported by the
  // peer or read from the window. The peer applies these to the window; a
  // masked box's recorded text is empty again once its window shows it.
  const std::string& recordedText() const { return text_; }
  bool recordedChecked() const { return checked_; }
  int recordedListIndex() const { return listIndex_; }
  // Reads the window's values into the record, before the window goes.
  void recordWindowValues();

  // Handlers.
  std::function<void()> onClick;
  std::function<void()> onDblClick;
  std::function<void()> onChange;                  // the user edited the text
  std::function<void(float x, float y)> onMouseMove;  // position in twips

  // From the peer: the user changed the value. No echo to the peer.
  void userSetText(std::string text);
  void userSetChecked(bool on);
  void userPick(int position);  // a combo or list item chosen by the user
  void fireClick();
  void fireDblClick();
  void fireMouseMove(float x, float y);

 private:
  void changed(Prop prop);
  bool textIsTheWindows() const;
  bool keepsNoCopy() const;

  Form& form_;
  ControlLayout layout_;
  mutable std::string text_;
  bool enabled_;
  bool visible_;
  Color backColor_;
  Color foreColor_;
  std::string tooltip_;
  mutable bool checked_ = false;
  std::vector<std::string> items_;
  mutable int listIndex_ = -1;
};

class MenuItem {
 public:
  MenuItem(Form& form, MenuLayout layout, MenuItem* parent);
  const std::string& name() const { return layout_.name; }
  const std::string& caption() const { return layout_.caption; }
  bool isSeparator() const { return layout_.caption == "-"; }
  bool visible() const { return layout_.visible; }
  MenuItem* parent() const { return parent_; }
  std::vector<std::unique_ptr<MenuItem>>& items() { return items_; }
  std::function<void()> onClick;
  void fireClick() {
    if (onClick) onClick();
  }

 private:
  Form& form_;
  MenuLayout layout_;
  MenuItem* parent_;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

// The platform's side of one window. Made by Ui::createPeer with the real
// window and the controls whose layout says madeFirst; createControls makes
// the others.
class FormPeer {
 public:
  virtual ~FormPeer() = default;
  // Makes every control not made yet. Called once, right after the form's
  // first step.
  virtual void createControls() = 0;
  virtual void controlChanged(Control& control, Prop prop) = 0;
  // The value the control's window holds now, read from the window; none
  // when there is no window to read.
  virtual std::optional<std::string> readText(const Control& control) = 0;
  virtual std::optional<bool> readChecked(const Control& control) = 0;
  virtual std::optional<int> readListIndex(const Control& control) = 0;
  virtual void captionChanged() = 0;
  virtual void show() = 0;  // visible and activated
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  virtual WindowState state() const = 0;
  // Changing the state raises the form's resize event before it returns.
  // With `activate` false, a restored window does not take the activation.
  virtual void setState(WindowState state, bool activate) = 0;
  virtual TwipRect outerRect() const = 0;  // screen position and outer size, twips
  virtual void moveTo(int left, int top) = 0;       // keeps the size
  virtual void resizeTo(int width, int height) = 0;  // outer size; keeps left and top
  virtual void activate() = 0;
  virtual Handle handle() const = 0;
  virtual Handle controlHandle(const Control& control) const = 0;
  virtual std::uint32_t iconHandle() const = 0;
  // Shows `menu`'s items as a pop-up at the pointer. Returns when the menu has
  // closed, after the chosen item's handler has run.
  virtual void popupMenu(MenuItem& menu) = 0;
  // Paints `picture`, a picture of clipboard format `format` (a bitmap or an
  // enhanced metafile), into the picture area `control`: its top-left corner
  // at the drawing origin just inside the border, stretched to the given
  // size in twips, the whole picture as the source. Nothing is retained: a
  // part that gets covered stays blank until the next paint.
  virtual void paintPicture(Control& control, unsigned format, Handle picture, float widthTwips,
                            float heightTwips) = 0;
  // Destroys the real window. No event arrives after this.
  virtual void destroy() = 0;
};

class Ui {
 public:
  virtual ~Ui() = default;
  virtual std::unique_ptr<FormPeer> createPeer(Form& form) = 0;
};

class Form {
 public:
  // Makes the real window and its controls. `firstStep`, when given, runs
  // once the window and the controls marked madeFirst exist, before the
  // others are made; it may use only those (the others have no handle yet).
  Form(FormLayout layout, Ui& ui, Loop& loop, const std::function<void(Form&)>& firstStep = {});
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const FormLayout& layout() const { return layout_; }
  const std::string& name() const { return layout_.name; }

  // The control `name` (index -1 for a single control). Throws for an unknown name.
  Control& operator()(const std::string& name, int index = -1);
  const Control& operator()(const std::string& name, int index = -1) const;
  bool hasControl(const std::string& name, int index = -1) const;
  std::vector<std::unique_ptr<Control>>& controls() { return controls_; }
  MenuItem& menu(const std::string& name);
  std::vector<std::unique_ptr<MenuItem>>& menus() { return menus_; }
  Timer& timer(const std::string& name);
  // The tick handler of the timer `name`.
  void setTimerHandler(const std::string& name, std::function<void()> onTick);

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);

  void show();
  void hide();
  bool visible() const;
  WindowState state() const;
  void setState(WindowState state, bool activate = true);
  int left() const { return outerRect().left; }
  int top() const { return outerRect().top; }
  int width() const { return outerRect().width; }
  int height() const { return outerRect().height; }
  TwipRect outerRect() const;
  void move(int left, int top);
  void resize(int width, int height);
  void activate();
  Handle handle() const;
  Handle controlHandle(const std::string& name, int index = -1) const;
  std::uint32_t iconHandle() const;
  void popupMenu(const std::string& menuName);
  void paintPicture(const std::string& control, unsigned format, Handle picture, float widthTwips,
                    float heightTwips);

  // Stops the timers and destroys the real window. The object may still be on
  // the call stack of one of its handlers, so it is freed later by its owner.
  void destroy();
  bool destroyed() const { return destroyed_; }

  // Form-level handlers.
  std::function<void()> onResize;        // state changed, first shown, or resized by the user
  std::function<void()> onCloseRequest;  // the title-bar close button (or the system's close)
  std::function<void()> onTaskbarCreated;  // the shell (re)started: tray icons must be added again

  // From the peer.
  void fireResize() {
    if (onResize && !destroyed_) onResize();
  }
  void fireCloseRequest() {
    if (onCloseRequest && !destroyed_) onCloseRequest();
  }
  void fireTaskbarCreated() {
    if (onTaskbarCreated && !destroyed_) onTaskbarCreated();
  }

  FormPeer& peer() { return *peer_; }
  void controlChanged(Control& control, Prop prop);
  // The window's value of `control`, through the peer; none before the
  // peer exists and after the window was destroyed.
  std::optional<std::string> readText(const Control& control) const;
  std::optional<bool> readChecked(const Control& control) const;
  std::optional<int> readListIndex(const Control& control) const;

 private:
  MenuItem* findMenu(std::vector<std::unique_ptr<MenuItem>>& list, const std::string& name);

  FormLayout layout_;
  std::string caption_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::pair<std::string, int>, Control*> byName_;
  std::vector<std::unique_ptr<MenuItem>> menus_;
  std::map<std::string, std::unique_ptr<Timer>> timers_;
  std::map<std::string, std::function<void()>> timerHandlers_;
  std::unique_ptr<FormPeer> peer_;
  bool destroyed_ = false;
};

}  // namespace quelby
