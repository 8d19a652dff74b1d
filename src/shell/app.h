// The owner of the program's single-instance windows.
//
// It creates each window object once, lets the windows reach each other where
// the program needs it, and ends the process when the last loaded window has
// been unloaded.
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
class UserWindowTracker;

class App : public WindowHost {
 public:
  explicit App(Services& services);
  ~App();

  // Starts keeping track of the user's window, then loads the main window,
  // shows it in normal state and sets up the hotkey.
  void start();

  MainWindow& frmMain() { return *main_; }
  PasswordWindow& passwordWindow() { return *pass_; }
  NotesWindow& notesWindow() { return *navi_; }
  SpotZoom& spotZoom() { return *zoom_; }
  AboutBox& frmAbout() { return *about_; }
  HelpBox& frmHelp() { return *help_; }
  HotkeyTyper& hotkeyTyper() { return *hotkey_; }

  Services& services() { return services_; }
  int loadedWindows() const { return loaded_; }

  // WindowHost
  int message(const std::string& text, MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1) override;
  int warn(const std::string& text) override;
  Handle userWindow() override;
  void windowLoaded(Window& window) override;
  void windowUnloaded(Window& window, std::unique_ptr<Form> destroyed) override;

 private:
  Services& services_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<PasswordWindow> pass_;
  std::unique_ptr<NotesWindow> navi_;
  std::unique_ptr<SpotZoom> zoom_;
  std::unique_ptr<AboutBox> about_;
  std::unique_ptr<HelpBox> help_;
  std::unique_ptr<UserWindowTracker> userWindow_;
  std::unique_ptr<HotkeyTyper> hotkey_;
  int loaded_ = 0;
  std::vector<std::unique_ptr<Form>> destroyed_;
  bool freeingPosted_ = false;
};

}  // namespace quelby
