// The simulated desktop: a stack of top-level windows in Z order (the
// program's own and foreign ones that tests add), the active window, and the
// forms' simulated peers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/form.h"
#include "platform/sim/sim_loop.h"
#include "platform/sim/sim_screen.h"

namespace quelby::sim {

class SimFormPeer;
class SimGdi;

// What a picture area shows: its drawing surface inside the border, in pixels.
struct SimSurface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row; kSimBlank where nothing was painted
  int paints = 0;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
inline constexpr std::uint32_t kSimBlank = 0xFF000000u;

// One top-level window of the simulated desktop.
struct SimWindow {
  Handle handle = 0;
  std::string title;
  std::uint32_t style = 0;
  bool topMost = false;
  bool foreign = true;          // false for the program's own windows
  bool shell = false;           // the taskbar, its notification area, the desktop
  SimFormPeer* peer = nullptr;  // the program's own windows
  TwipRect rect;
  bool visible() const { return (style & kWsVisibleStyle) != 0; }
  bool minimized() const { return (style & kWsMinimizeStyle) != 0; }
  // A window that is never activated by the system passing the activation on.
  bool refusesActivation() const;
};

class SimUi : public Ui {
 public:
  SimUi(SimLoop& loop, SimScreen& screen);
  ~SimUi() override;

  std::unique_ptr<FormPeer> createPeer(Form& form) override;

  // Windows in Z order, topmost first. Topmost windows stay above the others.
  const std::list<SimWindow>& windows() const { return windows_; }
  SimWindow* find(Handle handle);
  // A foreign window, placed on top (or at the bottom).
  Handle addForeign(const std::string& title, std::uint32_t style = kWsVisibleStyle | kWsCaptionStyle,
                    bool onTop = true);
  // A window of the shell (such as the notification area's), placed on top
  // without the activation.
  Handle addShell(const std::string& title);
  void removeWindow(Handle handle);
  void setTitle(Handle handle, const std::string& title);
  // Activates and raises a window, as a user's click on it does.
  void activate(Handle handle);
  void raise(Handle handle);
  Handle active() const { return active_; }
  Handle topWindow() const;
  // Handle of the window below `handle` in Z order, or 0.
  Handle below(Handle handle) const;
  // Whether minimizing a window passes the activation to the next window below,
  // as Windows does (true) or leaves it where it was, as Wine does (false).
  bool passActivationOnMinimize = true;
  // The pictures that paintPicture draws from.
  SimGdi* gdi = nullptr;

  // The program's windows by form name (only loaded ones).
  SimFormPeer* peerOf(const std::string& formName);
  std::vector<SimFormPeer*> peers() const;
  int liveWindows() const { return static_cast<int>(windows_.size()); }

  // Outer frame thickness added to a client size, in twips.
  TwipRect frameExtra(const FormLayout& layout) const;

  Handle newHandle() { return nextHandle_ += 4; }
  // Windows without a place of their own open in a cascade of eight steps
  // of 300 twips down and right, as the system's default placement does;
  // each such window takes the next step.
  int nextCascadeStep() { return cascadeSteps_++ % 8; }
  SimLoop& loop() { return loop_; }
  SimScreen& screen() { return screen_; }

  // Called by peers.
  void attach(SimWindow window);
  void detach(Handle handle);
  void minimized(Handle handle);

 private:
  SimLoop& loop_;
  SimScreen& screen_;
  std::list<SimWindow> windows_;
  Handle active_ = 0;
  Handle nextHandle_ = 0x10000;
  int cascadeSteps_ = 0;
};

// The simulated side of one form: records its state and lets tests act as the user.
class SimFormPeer : public FormPeer {
 public:
  SimFormPeer(SimUi& ui, Form& form);
  ~SimFormPeer() override;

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
  Handle handle() const override { return handle_; }
  Handle controlHandle(const Control& control) const override;
  std::uint32_t iconHandle() const override { return 0x5A11; }
  void popupMenu(MenuItem& menu) override;
  void paintPicture(Control& control, unsigned format, Handle picture, float widthTwips, float heightTwips) override;
  void destroy() override;

  Form& form() { return form_; }
  const std::string& formName() const { return form_.name(); }
  bool destroyed() const { return destroyed_; }
  bool topMost() const;
  // Every change handed to this peer, for tests that check nothing is re-applied.
  int changes() const { return changes_; }
  int moves() const { return moves_; }
  // The drawing surface of the picture area `name`, blank until painted.
  SimSurface& surface(const std::string& name, int index = -1);

  // Scripted choices for pop-up menus: the item chosen after `seconds` of
  // virtual time; an empty name dismisses the menu.
  struct PopupChoice {
    std::string item;
    double seconds = 0;
  };
  void choosePopup(std::string item, double seconds = 0) { popupChoices_.push_back({std::move(item), seconds}); }
  int popupsShown() const { return popupsShown_; }
  bool popupOpen() const { return popupOpen_; }

  // Acting as the user.
  void userMinimize();
  void userRestore();
  void userClose();
  void userMove(int left, int top);
  void userResize(int width, int height);
  void userClick(const std::string& name, int index = -1);
  void userDblClick(const std::string& name, int index = -1);
  void userType(const std::string& name, const std::string& text, int index = -1);
  void userPick(const std::string& name, int position, int index = -1);
  void userMenu(const std::string& item);
  // Acting as another program that changes a control's window without any
  // notification: the program learns of it only by reading the window.
  void setTextQuietly(const std::string& name, const std::string& text, int index = -1);
  void setCheckedQuietly(const std::string& name, bool on, int index = -1);
  void setListIndexQuietly(const std::string& name, int position, int index = -1);
  // Delivers a mouse-move to the control whose handle is `control`, x and y in pixels.
  bool deliverMouseMove(Handle control, int xPixels, int yPixels);

 private:
  Control& usable(const std::string& name, int index);
  SimWindow* window();

  // The values a control's window holds, as the user or another program
  // left them.
  struct WindowValues {
    std::string text;
    bool checked = false;
    int listIndex = -1;
  };
  WindowValues& valuesOf(const std::string& name, int index);

  SimUi& ui_;
  Form& form_;
  Handle handle_ = 0;
  std::map<const Control*, Handle> controlHandles_;
  std::map<const Control*, WindowValues> values_;
  bool shownOnce_ = false;
  bool destroyed_ = false;
  int changes_ = 0;
  int moves_ = 0;
  std::map<const Control*, SimSurface> surfaces_;
  std::deque<PopupChoice> popupChoices_;
  int popupsShown_ = 0;
  bool popupOpen_ = false;
};

}  // namespace quelby::sim
