/*
 * Runs the password window: a launcher that pages through the entries in groups and starts the
 * typing, and an editor that changes one entry at a time. Both work on one store, created on first
 * use and loaded in onLoad. curGroup_ counts groups from 0, while setupIndex_ counts entries from
 * 1; while the editor is open, showSetupEntry keeps the group on the one that holds the edited
 * entry. cmdSetup_Click and closeSetup are a pair: the width one adds, the other takes away.
 */
#include "password/password_window.h"

#include "password/keystroke_plan.h"
#include "password/password_layout.h"
#include "platform/secure_wipe.h"
#include "store/password_seal.h"
#include "store/password_store.h"
#include "ui/window_host.h"

namespace quelby {

namespace {

constexpr const char* kNone = "(None)";

}  // namespace

PasswordWindow::PasswordWindow(WindowHost& host, Services& services, GuardedTyping& typing)
    : Window(host, services, passwordWindowLayout), typing_(typing) {}
PasswordWindow::~PasswordWindow() = default;

PasswordStore& PasswordWindow::store() {
  // The store is made on the first call and kept, so later calls see the same entries. Its
  // questions to the user go through this window's host.
  if (!store_) {
    store_ = std::make_unique<PasswordStore>(*services_.files, *services_.codePage, *services_.protection);
    store_->setAskUser([this](const std::string& question) { return host_.ask(question); });
  }
  return *store_;
}

void PasswordWindow::wire(Form& f) {
  // The index is captured by value because the handler runs long after the loop variable is gone.
  for (int i = 0; i < kEntriesPerGroup; ++i) f("cmdNavi", i).onClick = [this, i] { cmdNavi_Click(i); };
  f("cmdPrev").onClick = [this] { cmdPrev_Click(); };
  f("cmdNext").onClick = [this] { cmdNext_Click(); };
  f("cmdSetup").onClick = [this] { cmdSetup_Click(); };
  f("cmdSetPrev").onClick = [this] { cmdSetPrev_Click(); };
  f("cmdSetNext").onClick = [this] { cmdSetNext_Click(); };
  f("cmdSave").onClick = [this] { cmdSave_Click(); };
  f("cmdCancel").onClick = [this] { cmdCancel_Click(); };
}

void PasswordWindow::onLoad() {
  Form& f = form();
  f("frmSetup").setVisible(false);
  curGroup_ = 0;
  setupIndex_ = 1;
  const StoreResult result = store().load();
  // The buttons show what was loaded before the message can keep the user
  // waiting: the window may be shown (and clicked) while it is open.
  showGroup();
  if (!result.message.empty()) host_.warn(result.message);
}

// ---------------------------------------------------------------- launcher

void PasswordWindow::showGroup() {
  if (!isLoaded()) return;
  Form& f = form();
  f("cmdPrev").setEnabled(true);
  f("cmdNext").setEnabled(true);
  // Both buttons were enabled above, so the middle group, 1, needs no case of its own.
  if (curGroup_ == 0)
    f("cmdPrev").setEnabled(false);
  else if (curGroup_ == 2)
    f("cmdNext").setEnabled(false);
  for (int i = 0; i < kEntriesPerGroup; ++i) {
    Control& button = f("cmdNavi", i);
    button.setBackColor(kColorButtonFace);
    // Entries count from 1: button 3 of group 2 shows entry 8 * 2 + 3 + 1 = 20.
    const std::string name = store().entry(kEntriesPerGroup * curGroup_ + i + 1).appName();
    if (name.empty()) {
      button.setText(kNone);
      button.setEnabled(false);
    } else {
      button.setText(name);
      button.setEnabled(true);
    }
  }
}

void PasswordWindow::cmdPrev_Click() {
  if (curGroup_ > 0) --curGroup_;
  showGroup();
  // With the editor open, the edited entry moves by a whole group and keeps its place in it: from
  // entry 12 in group 1 to entry 4 in group 0.
  if (isLoaded() && form()("frmSetup").visible()) {
    setupIndex_ -= kEntriesPerGroup;
    showSetupEntry();
  }
}

void PasswordWindow::cmdNext_Click() {
  if (curGroup_ < 2) ++curGroup_;
  showGroup();
  if (isLoaded() && form()("frmSetup").visible()) {
    setupIndex_ += kEntriesPerGroup;
    showSetupEntry();
  }
}

// ---------------------------------------------------------------- keystroke sequence

void PasswordWindow::cmdNavi_Click(int index) {
  // The Enter that pressed an entry, held down and repeating (the click it
  // made first is waiting for it to go up), or a press of the hotkey being
  // handled.
  if (!typing_.mayStart(GuardedTyping::Way::Click)) return;
  PasswordStore& passwords = store();
  const PasswordEntry entry = passwords.entry(kEntriesPerGroup * curGroup_ + index + 1);
  // Refused before a plan exists, so not even the log-in name is typed when the password cannot
  // follow it.
  if (passwords.unreadable(entry.row())) {
    host_.warn(unreadablePasswordMessage(entry.appName(), passwords.unreadableReason(entry.row())));
    return;
  }
  TypingRequest request;
  request.keysHeldAtStart = typing_.keysHeldNow();
  request.target = host_.userWindow();
  if (request.target == 0) {
    host_.warn(kNoTargetMessage);
    return;
  }
  Form& f = form();
  request.plan = planEntry(entry);
  // The typist gets this as a callback, and the window may have been closed by the time it is
  // called, hence the destroyed() test.
  request.leave = [&f] {
    if (!f.destroyed()) f.setState(WindowState::Minimized);
  };
  typing_.run(request);
}

// ---------------------------------------------------------------- set-up editor

void PasswordWindow::cmdSetup_Click() {
  Form& f = form();
  f.resize(f.width() + kSetupWidening, f.height());
  f("frmSetup").setVisible(true);
  // Disabled while the editor is open: a second click would widen the window again, but closeSetup
  // takes the widening back only once.
  f("cmdSetup").setEnabled(false);
  showSetupEntry();
}

void PasswordWindow::showSetupEntry() {
  if (!isLoaded()) return;
  Form& f = form();
  const PasswordEntry entry = store().entry(setupIndex_);
  f("AppName").setText(entry.appName());
  f("LogInName").setText(entry.logIn());
  f("CombLog").setText(entry.logInTerminator());
  f("CombPass").setText(entry.passwordTerminator());
  std::string password = entry.password();
  WipeOnExit wipePassword(password);
  f("Password").setText(password);
  const bool unreadable = store().unreadable(setupIndex_);
  f("Label3").setVisible(!unreadable);
  f("lblUnreadable").setVisible(unreadable);
  // An entry without an application name counts as new and is offered the usual keys in place of
  // its stored terminators. This changes only the boxes; the entry changes on saving.
  if (f("AppName").text().empty()) {
    f("CombLog").setText("Tab");
    f("CombPass").setText("Enter");
  }
  f("cmdSetPrev").setEnabled(true);
  f("cmdSetNext").setEnabled(true);
  if (setupIndex_ == 1)
    f("cmdSetPrev").setEnabled(false);
  else if (setupIndex_ == kRows)
    f("cmdSetNext").setEnabled(false);
  // Stepping can cross a group border: entry 8 gives (8 - 1) / 8 = 0, entry 9 gives 1, and the
  // launcher then follows.
  const int group = (setupIndex_ - 1) / kEntriesPerGroup;
  if (group != curGroup_) {
    curGroup_ = group;
    showGroup();
  }
  // showGroup resets the colours only when the group changed, so the previous highlight is cleared
  // here in either case. Entry 9 then highlights button (9 - 1) % 8 = 0.
  for (int i = 0; i < kEntriesPerGroup; ++i) f("cmdNavi", i).setBackColor(kColorButtonFace);
  f("cmdNavi", (setupIndex_ - 1) % kEntriesPerGroup).setBackColor(kSetupHighlight);
}

void PasswordWindow::cmdSetPrev_Click() {
  if (setupIndex_ > 1) --setupIndex_;
  showSetupEntry();
}

void PasswordWindow::cmdSetNext_Click() {
  if (setupIndex_ < kRows) ++setupIndex_;
  showSetupEntry();
}

void PasswordWindow::saveEntries() {
  const StoreResult result = store().save();
  if (!result.message.empty()) host_.warn(result.message);
}

void PasswordWindow::cmdSave_Click() {
  Form& f = form();
  const int answer = host_.message(kSaveQuestion, MsgButtons::YesNo);
  if (f.destroyed()) return;  // the window was closed while the question was open
  if (answer == kIdYes) {
    const std::string& password = f("Password").text();
    // Tested before the first setter, so a password that is too long leaves the entry wholly
    // unchanged, and the editor stays open for another try.
    if (!PasswordStore::passwordFits(password)) {
      host_.warn("The password is " + std::to_string(password.size()) + " bytes long and cannot be stored: a password "
                "can be at most " + std::to_string(kMaxPasswordBytes) + " bytes long (one byte for each plain letter "
                "or digit, two to four for accented and other characters). Nothing was saved.");
      return;
    }
    PasswordEntry entry = store().entry(setupIndex_);
    entry.setAppName(f("AppName").text());
    entry.setLogIn(f("LogInName").text());
    entry.setLogInTerminator(f("CombLog").text());
    entry.setPasswordTerminator(f("CombPass").text());
    entry.setPassword(password);
  }
  // Reached after a "No" as well: the boxes are then ignored, but the store is still saved and the
  // editor closes.
  saveEntries();
  closeSetup(f);
}

void PasswordWindow::cmdCancel_Click() { closeSetup(form()); }

void PasswordWindow::closeSetup(Form& f) {
  // saveEntries may have shown a warning just before, and the window can be gone once that
  // returns.
  if (f.destroyed()) return;
  f.resize(f.width() - kSetupWidening, f.height());
  f("frmSetup").setVisible(false);
  f("cmdSetup").setEnabled(true);
  // The password stays in the box no longer than the editor is open.
  f("Password").setText("");
  // Shows a changed application name on its button and removes the editor's highlight. setupIndex_
  // is kept, so the editor opens on the same entry next time unless the window is loaded anew.
  showGroup();
}

}  // namespace quelby
