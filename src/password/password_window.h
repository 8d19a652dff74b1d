// PasswordWindow: the password typer window ("MoPassword").
//
// Eight entry buttons show one group of eight of the 24 entries; "Previous"
// and "Next" page between the three groups. A click on an entry minimizes
// the window and types the entry's log-in name, its terminator, the password
// and the second terminator into the window that then has the activation,
// with a one-second pause before each part. Only that window, the target
// fixed when the first key is due, ever receives keys: when another window
// becomes active in a pause the sequence stops and says so, and no key is
// ever typed into one of the program's own windows. The typist is the one
// the hotkey uses too: a click while a press of the hotkey is being handled
// types nothing. "Set Up" widens the window to uncover the set-up editor,
// which edits one entry at a time and saves the list file with its backup.
// The passwords are held only sealed (store/memory_seal.h); the editor's box
// shows one while it is open and is cleared when the entry is saved, the
// editor steps to another entry or closes, and when the window unloads.
//
// Controls (the layout's names; each handler is named control_Event):
//   cmdNavi(0..7)   the entry buttons; button i shows entry 8 x group + i + 1
//   cmdPrev         "Previous": the group before
//   cmdNext         "Next": the group after
//   cmdSetup        "Set Up": widens the window to uncover the set-up frame
//   frmSetup        the set-up frame, right of the normal client area; in it:
//     Label1, AppName      "Application Name" and its text box
//     Label2, LogInName    "Log In Name" and its text box
//     Label4, CombLog      "Terminator" and the key typed after the log-in name
//     Label3, Password     "Password" and the masked password box
//     lblUnreadable        shown in place of Label3 when the stored password
//                          cannot be read
//     Label5, Frame2       "Terminator" and a borderless frame holding
//       CombPass           the key typed after the password
//     cmdSetPrev, cmdSetNext   "<" and ">": the entry before and after
//     cmdSave         "Save": asks whether to store the entry, saves the
//                     list file and closes the set-up frame
//     cmdCancel       "Cancel": closes the set-up frame, storing nothing
#pragma once

#include <memory>
#include <string>

#include "password/guarded_typing.h"
#include "password/password_layout.h"
#include "platform/types.h"
#include "ui/window.h"

namespace quelby {

class PasswordStore;

inline constexpr int kSetupWidening = 2400;                  // twips
inline constexpr Color kSetupHighlight = 0x00FFFF80;         // light cyan, 0x00BBGGRR

class PasswordWindow : public Window {
 public:
  // `typing` is the program's typist, which the hotkey uses too.
  PasswordWindow(WindowHost& host, Services& services, GuardedTyping& typing);
  ~PasswordWindow() override;

  // Handlers and procedures, named after their controls.
  void showGroup();
  void cmdPrev_Click();
  void cmdNext_Click();
  void cmdNavi_Click(int index);
  void cmdSetup_Click();
  void showSetupEntry();
  void cmdSetPrev_Click();
  void cmdSetNext_Click();
  void cmdSave_Click();
  void cmdCancel_Click();
  void saveEntries();

  int currentGroup() const { return curGroup_; }
  int setupEntry() const { return setupIndex_; }
  PasswordStore& store();

  // The set-up editor's question (the sequence's messages: guarded_typing.h).
  static constexpr const char* kSaveQuestion = "Do you want to save the changes?";

 protected:
  void wire(Form& form) override;
  void onLoad() override;
  void onUnload() override;

 private:
  void closeSetup(Form& form);

  std::unique_ptr<PasswordStore> store_;
  int curGroup_ = 0;
  int setupIndex_ = 1;
  GuardedTyping& typing_;
};

}  // namespace quelby
