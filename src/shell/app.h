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

namespace quelby {

class Window;
class MainWindow;
class PasswordWindow;
class NotesWindow;
class SpotZoom;
class AboutBox;
class HelpBox;

inline constexpr const char* kAppTitle = "Quelby";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

class App {
 public:
  explicit App(Services& services);
  ~App();

  // Loads the main window and shows it in normal state.
  void start();

  MainWindow& frmMain() { return *main_; }
  PasswordWindow& passwordWindow() { return *pass_; }
  NotesWindow& notesWindow() { return *navi_; }
  SpotZoom& spotZoom() { return *zoom_; }
  AboutBox& frmAbout() { return *about_; }
  HelpBox& frmHelp() { return *help_; }

  Services& services() { return services_; }
  int loadedWindows() const { return loaded_; }

  // A message box with the program's title as its caption.
  int message(const std::string& text, MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1);
  // The same, with the warning icon: for failures.
  int warn(const std::string& text);

  // Called by Window.
  void windowLoaded(Window& window);
  void windowUnloaded(Window& window, std::unique_ptr<Form> destroyed);

 private:
  Services& services_;
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<PasswordWindow> pass_;
  std::unique_ptr<NotesWindow> navi_;
  std::unique_ptr<SpotZoom> zoom_;
  std::unique_ptr<AboutBox> about_;
  std::unique_ptr<HelpBox> help_;
  int loaded_ = 0;
  std::vector<std::unique_ptr<Form>> destroyed_;
  bool freeingPosted_ = false;
};

}  // namespace quelby
