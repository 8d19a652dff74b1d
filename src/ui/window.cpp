#include "ui/window.h"

#include "platform/loop.h"
#include "ui/window_host.h"

namespace quelby {

Window::Window(WindowHost& host, Services& services, LayoutFunction layout)
    : host_(host), services_(services), layout_(layout) {}

Window::~Window() = default;

void Window::load() {
  if (form_ || loading_) return;
  loading_ = true;
  unloadedForm_ = nullptr;
  form_ = std::make_unique<Form>(layout_(), *services_.ui, *services_.loop,
                                 [this](Form& made) { onFirstControls(made); });
  form_->onCloseRequest = [this] { unload(); };
  wire(*form_);
  host_.windowLoaded(*this);
  onLoad();
  loading_ = false;
}

void Window::show() {
  load();
  if (form_) form_->show();
}

void Window::unload() {
  if (!form_) return;
  onUnload();
  if (!form_) return;  // the unload event unloaded it already
  form_->destroy();
  unloadedForm_ = form_.get();
  // The form may be on the call stack (a handler that unloads its own window),
  // so the owner frees it once every running handler has returned.
  host_.windowUnloaded(*this, std::move(form_));
}

Form& Window::form() {
  if (!form_) load();
  if (!form_ && unloadedForm_) return *unloadedForm_;
  return *form_;
}

}  // namespace quelby
