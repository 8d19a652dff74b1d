#include "notes/mo_navi.h"

#include <string_view>

#include "platform/desktop.h"
#include "platform/screen.h"
#include "shell/app.h"
#include "store/list_record.h"

namespace quelby {

namespace {

constexpr const char* kCaption = "Navigation Notes";
constexpr const char* kNoteCaptionPrefix = "Notes: ";
constexpr int kFindIntervalMs = 700;
constexpr int kTitleColumn = 1;
constexpr int kTextColumn = 5;

// A control inside `parent` (empty: the client area).
ControlSpec control(const char* name, ControlKind kind, const char* parent, int left, int top, int width,
                    int height, const char* text = "") {
  return makeControl(name, kind, left, top, width, height, text, parent);
}

FontSpec bigFont() {
  FontSpec font;
  font.points = 9.75;
  return font;
}

}  // namespace

MoNavi::MoNavi(App& app, Services& services) : Window(app, services), mod_(*services.files, *services.codePage) {}

FormSpec MoNavi::makeSpec() {
  FormSpec layout;
  layout.name = "MoNavi";
  layout.caption = kCaption;
  layout.frame = FrameStyle::Sizable;
  layout.minButton = true;
  layout.maxButton = false;
  layout.showInTaskbar = true;
  layout.clientWidth = 3240;
  layout.clientHeight = 1815;
  layout.icon = "icon.notes";

  auto& cs = layout.controls;
  for (const char* frame : {"FrameFind", "FrameList", "FrameNoTask"})
    cs.push_back(control(frame, ControlKind::Frame, "", 0, 0, 3255, 1815));

  // The note view.
  ControlSpec picture = control("Picture1", ControlKind::Picture, "FrameFind", 120, 360, 615, 615);
  picture.image = "icon.notes";
  cs.push_back(picture);
  ControlSpec comment = control("lblCmnt", ControlKind::Label, "FrameFind", 840, 240, 2295, 1095, "Comment");
  comment.wordWrap = true;
  comment.font = bigFont();
  cs.push_back(comment);
  cs.push_back(control("RemoveCheck", ControlKind::CheckBox, "FrameFind", 120, 1440, 3015, 375,
                       "Don not show this Notes next time"));

  // The browse view.
  ControlSpec heading = control("Label4", ControlKind::Label, "FrameList", 0, 120, 3135, 375, "No Window Opened");
  heading.font = bigFont();
  cs.push_back(heading);
  ControlSpec titles = control("lstApp", ControlKind::ComboBox, "FrameList", 0, 600, 3135, 315);
  titles.tooltip = "Show comments";
  cs.push_back(titles);
  cs.push_back(control("ViewCmnt", ControlKind::TextBox, "FrameList", 0, 960, 3135, 735));
  ControlSpec refresh = control("cmdRefresh", ControlKind::Button, "FrameList", 2160, 120, 975, 375, "Refresh");
  refresh.tooltip = "Click here to refresh";
  cs.push_back(refresh);

  // The add-a-note view.
  ControlSpec addHeading =
      control("Label1", ControlKind::Label, "FrameNoTask", 0, 120, 2895, 375, "Add comments on this window");
  addHeading.wordWrap = true;
  addHeading.font = bigFont();
  cs.push_back(addHeading);
  ControlSpec text = control("txtCmnt", ControlKind::MultiLineText, "FrameNoTask", 0, 600, 2295, 1095);
  text.font = bigFont();
  cs.push_back(text);
  ControlSpec save = control("cmdSave", ControlKind::Button, "FrameNoTask", 2400, 840, 735, 375, "Save");
  save.index = 0;
  save.tooltip = "Save Comment";
  cs.push_back(save);
  ControlSpec cancel = control("cmdSave", ControlKind::Button, "FrameNoTask", 2400, 1320, 735, 375, "Cancel");
  cancel.index = 1;
  cancel.tooltip = "Cancel comment";
  cs.push_back(cancel);

  // The note texts: below the client area's bottom edge, never seen.
  cs.push_back(control("lstCmnt", ControlKind::ListBox, "", 120, 2040, 1575, 255));

  ControlSpec timer;
  timer.name = "tmrFind";
  timer.kind = ControlKind::Timer;
  timer.interval = kFindIntervalMs;
  timer.enabled = true;
  cs.push_back(timer);
  return layout;
}

void MoNavi::wire(Form& f) {
  f.setTimerHandler("tmrFind", [this, &f] { tmrFind_Timer(f); });
  f.onResize = [this, &f] { Form_Resize(f); };
  f("cmdSave", 0).onClick = [this, &f] { cmdSave_Click(f, 0); };
  f("cmdSave", 1).onClick = [this, &f] { cmdSave_Click(f, 1); };
  f("RemoveCheck").onClick = [this, &f] { RemoveCheck_Click(f); };
  f("lstApp").onClick = [this, &f] { lstApp_Click(f); };
  f("cmdRefresh").onClick = [this, &f] { cmdRefresh_Click(f); };
}

// ---------------------------------------------------------------- load and unload

void MoNavi::onLoad() {
  Form& f = form();
  // A new window is not always on top.
  topMost_ = false;
  topMostKnown_ = true;
  f.setState(WindowState::Minimized, false);
  DataToList(f);
  f.timer("tmrFind").setEnabled(true);
}

void MoNavi::onUnload() {
  // Every change was saved when it was made.
  form().timer("tmrFind").setEnabled(false);
}

// ---------------------------------------------------------------- finder

void MoNavi::runFindTopTitle(Form& f) {
  mod_.CurrentTitle = FindTopTitle(*services_.desktop, *services_.codePage, f.handle());
  noteIndex_ = MatchTitle(mod_.CurrentTitle, f("lstApp").items());
  removedSinceMatch_ = false;
}

void MoNavi::tmrFind_Timer(Form& f) {
  runFindTopTitle(f);
  if (noteIndex_ > 0)
    viewFrameFind(f);
  else if (!mod_.CurrentTitle.empty())
    viewMinimized(f, "FrameNoTask");
  else
    viewMinimized(f, "FrameList");
}

// ---------------------------------------------------------------- views

void MoNavi::ViewFrameFind() { viewFrameFind(form()); }
void MoNavi::ViewFrameNoTask() { viewMinimized(form(), "FrameNoTask"); }
void MoNavi::ViewFrameList() { viewMinimized(form(), "FrameList"); }

void MoNavi::viewFrameFind(Form& f) {
  // Restored without the activation: the user's window keeps the keyboard.
  // The resize rule runs before this returns.
  if (f.state() == WindowState::Minimized) f.setState(WindowState::Normal, false);
  moveBottomRight(f);
  setTopMost(f, true);
  f("FrameFind").setVisible(true);
  f("FrameNoTask").setVisible(false);
  f("FrameList").setVisible(false);
  f.setCaption(kNoteCaptionPrefix + mod_.CurrentTitle);
  f("lblCmnt").setText(f("lstCmnt").item(noteIndex_ - 1));
}

void MoNavi::viewMinimized(Form& f, const char* shownFrame) {
  setTopMost(f, false);
  // The resize rule starts tmrFind.
  if (f.state() != WindowState::Minimized) f.setState(WindowState::Minimized, false);
  for (const char* frame : {"FrameFind", "FrameList", "FrameNoTask"})
    f(frame).setVisible(std::string_view(frame) == shownFrame);
  f.setCaption(kCaption);
}

void MoNavi::setTopMost(Form& f, bool on) {
  if (topMostKnown_ && on == topMost_) return;
  topMost_ = on;
  topMostKnown_ = true;
  // SWP_NOACTIVATE: SetWindowPos would otherwise activate the window and pull
  // the keyboard focus out of the window the user is typing in.
  services_.desktop->setWindowPos(f.handle(), on ? kHwndTopMost : kHwndNoTopMost, 0, 0, 0, 0,
                                  kSwpNoMove | kSwpNoSize | kSwpNoActivate);
}

void MoNavi::moveBottomRight(Form& f) {
  const TwipRect outer = f.outerRect();
  const Placement at =
      BottomRight(services_.screen->widthTwips(), services_.screen->heightTwips(), outer.width, outer.height);
  if (at.left != outer.left || at.top != outer.top) f.move(at.left, at.top);
}

// The window's resize event: a change between normal and minimized, the first
// show, or a resize by the user's border.
void MoNavi::Form_Resize(Form& f) {
  if (noteIndex_ == 0 && f.state() == WindowState::Normal) {
    // A restored add-a-note or browse view: no check interrupts the user.
    f.timer("tmrFind").setEnabled(false);
    setTopMost(f, true);
    moveBottomRight(f);
  } else if (f.state() == WindowState::Minimized) {
    // Whether the system keeps a minimized window always on top is its own
    // affair: the next view that wants it on top sets it again.
    if (topMost_) topMostKnown_ = false;
    f.timer("tmrFind").setEnabled(true);
  }
}

// ---------------------------------------------------------------- handlers

void MoNavi::cmdSave_Click(Form& f, int index) {
  if (index != 0) {
    viewMinimized(f, "FrameNoTask");
  } else if (!f("txtCmnt").text().empty()) {
    // Any text counts, spaces only too. The note belongs to the title the
    // last tick found: the check is stopped while this view is open.
    f("lstApp").addItem(mod_.CurrentTitle);
    f("lstCmnt").addItem(f("txtCmnt").text());
    ListToData(f);
    runFindTopTitle(f);
    viewFrameFind(f);
  } else {
    app_.message("Enter Comment First");
  }
  f.timer("tmrFind").setEnabled(true);
  f("txtCmnt").setText("");
}

void MoNavi::RemoveCheck_Click(Form& f) {
  Control& box = f("RemoveCheck");
  if (!box.checked()) return;
  if (noteIndex_ > 0 && !removedSinceMatch_) {
    f("lstApp").removeItem(noteIndex_ - 1);
    f("lstCmnt").removeItem(noteIndex_ - 1);
    removedSinceMatch_ = true;
    ListToData(f);
  }
  // Raises the click again, which then does nothing.
  box.setChecked(false);
}

void MoNavi::lstApp_Click(Form& f) {
  Control& view = f("ViewCmnt");
  view.setText("");
  view.setText(f("lstCmnt").item(f("lstApp").listIndex()));
}

void MoNavi::cmdRefresh_Click(Form& f) { f.timer("tmrFind").setEnabled(true); }

// ---------------------------------------------------------------- list file

void MoNavi::DataToList(Form& f) {
  NotesStore& store = mod_.store();
  const StoreResult loaded = store.load();
  // A failed read keeps the tables as they were; the lists are built from
  // them all the same.
  if (!loaded.ok && !loaded.message.empty()) app_.warn(loaded.message);
  // The texts come from the stored table, trimmed: after a failed read on a
  // later opening the working table may hold what no load gave it (untrimmed
  // texts, a change whose save failed).
  const EntryTable& working = store.working();
  const EntryTable& stored = store.stored();
  Control& titles = f("lstApp");
  Control& texts = f("lstCmnt");
  for (int row = 1; row <= kRows; ++row) {
    if (working.cell(row, kTitleColumn).empty()) continue;
    titles.addItem(storedToWorking(stored.cell(row, kTitleColumn)));
    texts.addItem(storedToWorking(stored.cell(row, kTextColumn)));
  }
}

void MoNavi::ListToData(Form& f) {
  NotesStore& store = mod_.store();
  // The backup first, from the table as last loaded or saved.
  const StoreResult backup = store.saveBackup();
  EntryTable& working = store.working();
  const Control& titles = f("lstApp");
  const Control& texts = f("lstCmnt");
  for (int row = 1; row <= kRows; ++row) {
    working.cell(row, kTitleColumn).clear();
    working.cell(row, kTextColumn).clear();
    const std::string title = titles.item(row - 1);
    if (title.empty()) continue;
    working.cell(row, kTitleColumn) = title;
    working.cell(row, kTextColumn) = texts.item(row - 1);
  }
  const StoreResult data = store.saveData();
  // One message for the change, whichever file failed.
  const std::string& message = !data.message.empty() ? data.message : backup.message;
  if (!message.empty()) app_.warn(message);
}

}  // namespace quelby
