#include "shell/app.h"

#include "info/about_box.h"
#include "info/help_box.h"
#include "notes/notes_window.h"
#include "password/guarded_typing.h"
#include "password/hotkey_typer.h"
#include "password/password_window.h"
#include "platform/loop.h"
#include "platform/screen.h"
#include "shell/main_window.h"
#include "ui/message_text.h"
#include "ui/user_window_tracker.h"
#include "zoom/spot_zoom.h"

namespace quelby {

App::App(Services& services) : services_(services) {
  typist_ = std::make_unique<GuardedTyping>(*this, services_);
  mainWindow_ = std::make_unique<MainWindow>(*this, services_);
  passwordWindow_ = std::make_unique<PasswordWindow>(*this, services_, *typist_);
  notesWindow_ = std::make_unique<NotesWindow>(*this, services_);
  spotZoom_ = std::make_unique<SpotZoom>(*this, services_);
  aboutBox_ = std::make_unique<AboutBox>(*this, services_);
  helpBox_ = std::make_unique<HelpBox>(*this, services_);
  hotkeyTyper_ = std::make_unique<HotkeyTyper>(*this, services_, *typist_);
}

App::~App() {
  // Windows still loaded when the process ends are destroyed with their objects.
  destroyed_.clear();
}

void App::start() {
  // The window in front when the program starts is the first one the user
  // may have come from: it is looked at before the main window takes the
  // activation. The tracker's watch starts once the window shows, so the
  // window's controls are made without passing the system's event hook.
  if (!userWindowTracker_)
    userWindowTracker_ = std::make_unique<UserWindowTracker>(*services_.loop, *services_.desktop);
  userWindowTracker_->look();
  mainWindow_->load();
  mainWindow_->form().setState(WindowState::Normal);
  mainWindow_->form().show();
  userWindowTracker_->start();
  hotkeyTyper_->start();
}

std::string App::shortenedForScreen(const std::string& text) const {
  const Screen& screen = *services_.screen;
  return shortenForMessage(text, longestMessageWord(screen.widthTwips() / screen.twipsPerPixelX()));
}

int App::message(const std::string& text, MsgButtons buttons, int defaultButton) {
  MessageBoxRequest request;
  request.text = shortenedForScreen(text);
  request.caption = kAppTitle;
  request.buttons = buttons;
  request.defaultButton = defaultButton;
  return services_.loop->messageBox(request);
}

int App::warn(const std::string& text) {
  MessageBoxRequest request;
  request.text = shortenedForScreen(text);
  request.caption = kAppTitle;
  request.warning = true;
  return services_.loop->messageBox(request);
}

Handle App::userWindow() { return userWindowTracker_ ? userWindowTracker_->target() : 0; }

void App::windowLoaded(Window&) { ++loaded_; }

void App::windowUnloaded(Window&, std::unique_ptr<Form> destroyed) {
  --loaded_;
  destroyed_.push_back(std::move(destroyed));
  if (!freeingPosted_) {
    freeingPosted_ = true;
    services_.loop->post([this] {
      freeingPosted_ = false;
      destroyed_.clear();
    });
  }
  if (loaded_ == 0) services_.loop->quit();
}

}  // namespace quelby
