// One single-instance window of the program.
//
// The object lives for the whole process; loading it creates its Form (the
// real window and its controls) and runs its load event, unloading destroys
// the Form while the object's own fields live on. Reaching the form of a
// window that is not loaded loads it first, as writing into a window's
// controls does. Its layout comes from a function of its own (the
// *_layout.h beside each window), which loading calls.
#pragma once

#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/services.h"

namespace quelby {

class WindowHost;

class Window {
 public:
  // Builds the layout a load makes the window from.
  using LayoutFunction = FormLayout (*)();

  Window(WindowHost& host, Services& services, LayoutFunction layout);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool isLoaded() const { return form_ != nullptr; }
  // Creates the window and runs its load event; does nothing if loaded.
  void load();
  // Loads the window if needed, then makes it visible, modeless.
  void show();
  // Runs the unload event and destroys the window; does nothing if not loaded.
  void unload();
  // The loaded form; loads the window first if it is not loaded. When the
  // window was unloaded again during that load (a handler run from a message
  // box of its load event), the destroyed form, on which every change goes
  // nowhere; it lives until every running handler has returned.
  Form& form();

 protected:
  // The first step of loading: runs while `form` is being made, once its
  // window and the controls its layout marks madeFirst exist and before the
  // others are made. Only `form` and those controls may be used here.
  virtual void onFirstControls(Form& /*form*/) {}
  // Connects the handlers of a freshly created form.
  virtual void wire(Form& form) = 0;
  virtual void onLoad() {}
  virtual void onUnload() {}

  WindowHost& host_;
  Services& services_;

 private:
  LayoutFunction layout_;
  std::unique_ptr<Form> form_;
  // The form the last unload destroyed; the App frees it at top level.
  Form* unloadedForm_ = nullptr;
  bool loading_ = false;
};

}  // namespace quelby
