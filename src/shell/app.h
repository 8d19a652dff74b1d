// The owner of the program's single-instance windows.
//
// It creates each window object once, lets the windows reach each other where
// the program needs it, and ends the process when the last loaded window has
// been unloaded. It owns the one typist (GuardedTyping) that the password
// window and the hotkey share.
#pragma once

#include <memory>
#include <vector>

#include "platform/form.h"
#include "platform/services.h"
#include "ui/program_info.h"
#include "ui/window_host.h"

namespace quelby {

class Window;
class MainWindow;
class PasswordWindow;
class NotesWindow;
class SpotZoom;
class AboutBox;
class HelpBox;
class HotkeyTyper;
class GuardedTyping;
class UserWindowTracker;

class App : public WindowHost {
 public:
  explicit App(Services& services);
  ~App();

  // Starts keeping track of the user's window, then loads the main window,
  // shows it in normal state and sets up the hotkey.
  void start();

  MainWindow& mainWindow() { return *mainWindow_; }
  PasswordWindow& passwordWindow() { return *passwordWindow_; }
  NotesWindow& notesWindow() { return *notesWindow_; }
  SpotZoom& spotZoom() { return *spotZoom_; }
  AboutBox& aboutBox() { return *aboutBox_; }
  HelpBox& helpBox() { return *helpBox_; }
  HotkeyTyper& hotkeyTyper() { return *hotkeyTyper_; }
  GuardedTyping& typist() { return *typist_; }

  Services& services() { return services_; }
  int loadedWindows() const { return loaded_; }

  // WindowHost
  int message(const std::string& text, MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1) override;
  int warn(const std::string& text) override;
  Handle userWindow() override;
  void windowLoaded(Window& window) override;
  void windowUnloaded(Window& window, std::unique_ptr<Form> destroyed) override;

 private:
  // A message's text with its long words and lines cut to fit the screen.
  std::string shortenedForScreen(const std::string& text) const;

  Services& services_;
  // First made, last destroyed: the windows and the hotkey hold on to it.
  std::unique_ptr<GuardedTyping> typist_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<PasswordWindow> passwordWindow_;
  std::unique_ptr<NotesWindow> notesWindow_;
  std::unique_ptr<SpotZoom> spotZoom_;
  std::unique_ptr<AboutBox> aboutBox_;
  std::unique_ptr<HelpBox> helpBox_;
  std::unique_ptr<UserWindowTracker> userWindowTracker_;
  std::unique_ptr<HotkeyTyper> hotkeyTyper_;
  int loaded_ = 0;
  std::vector<std::unique_ptr<Form>> destroyed_;
  bool freeingPosted_ = false;
};

}  // namespace quelby
