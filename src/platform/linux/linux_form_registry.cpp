/*
 * Wraps the peer of each form so that a set of live forms follows the peers' lives, and answers
 * questions about a window handle by walking that set. A form enters the set when its wrapper is
 * constructed and leaves it at destroy() or at the wrapper's destructor, whichever comes first.
 * The lookups ask the forms for their handles at call time, so no handle is stored here that could
 * go stale. The set is ordered by pointer, so windowsOf returns its handles in no meaningful
 * order.
 */
#include "platform/linux/linux_form_registry.h"

namespace quelby {

// Passes every call to the GTK peer; its end tells the registry.
class FormRegistry::Peer : public FormPeer {
 public:
  Peer(FormRegistry& registry, Form& form, std::unique_ptr<FormPeer> inner)
      : registry_(registry), form_(form), inner_(std::move(inner)) {
    registry_.live_.insert(&form_);
  }
  ~Peer() override { registry_.live_.erase(&form_); }

  void createControls() override { inner_->createControls(); }
  void controlChanged(Control& control, Prop prop) override { inner_->controlChanged(control, prop); }
  std::optional<std::string> readText(const Control& control) override { return inner_->readText(control); }
  std::optional<bool> readChecked(const Control& control) override { return inner_->readChecked(control); }
  std::optional<int> readListIndex(const Control& control) override { return inner_->readListIndex(control); }
  void captionChanged() override { inner_->captionChanged(); }
  void show() override { inner_->show(); }
  void hide() override { inner_->hide(); }
  bool visible() const override { return inner_->visible(); }
  WindowState state() const override { return inner_->state(); }
  void setState(WindowState state, bool activate) override { inner_->setState(state, activate); }
  TwipRect outerRect() const override { return inner_->outerRect(); }
  void moveTo(int left, int top) override { inner_->moveTo(left, top); }
  void resizeTo(int width, int height) override { inner_->resizeTo(width, height); }
  void activate() override { inner_->activate(); }
  Handle handle() const override { return inner_->handle(); }
  Handle controlHandle(const Control& control) const override { return inner_->controlHandle(control); }
  std::uint32_t iconHandle() const override { return inner_->iconHandle(); }
  void popupMenu(MenuItem& menu) override { inner_->popupMenu(menu); }
  void paintPicture(Control& control, unsigned format, Handle picture, float widthTwips, float heightTwips) override {
    inner_->paintPicture(control, format, picture, widthTwips, heightTwips);
  }
  void destroy() override {
    // The form leaves the set before the inner peer is torn down, so a lookup made during the
    // teardown no longer finds it. The destructor's later erase then has nothing to remove, which
    // is harmless.
    registry_.live_.erase(&form_);
    inner_->destroy();
  }

 private:
  FormRegistry& registry_;
  Form& form_;
  std::unique_ptr<FormPeer> inner_;
};

std::unique_ptr<FormPeer> FormRegistry::createPeer(Form& form) {
  // The inner peer is made first, as an argument, so the form is registered only once that peer
  // exists. If making it throws, the set stays as it was.
  return std::make_unique<Peer>(*this, form, forms_.createPeer(form));
}

Form* FormRegistry::formOf(Handle window) {
  // Zero is turned away here, or it would match a form or control whose handle reads as 0.
  if (window == 0) return nullptr;
  for (Form* form : live_) {
    // A destroyed form is skipped before its handle or its peer is asked for.
    if (form->destroyed()) continue;
    if (form->handle() == window) return form;
    for (auto& control : form->controls())
      if (form->peer().controlHandle(*control) == window) return form;
  }
  return nullptr;
}

MenuItem* FormRegistry::popupMenuOf(Handle window) {
  Form* form = formOf(window);
  if (!form) return nullptr;
  for (auto& menu : form->menus())
    if (!menu->visible()) return menu.get();
  return nullptr;
}

std::vector<Handle> FormRegistry::windowsOf(const std::function<bool(const Form&)>& which) {
  std::vector<Handle> windows;
  for (Form* form : live_)
    if (!form->destroyed() && which(*form)) windows.push_back(form->handle());
  return windows;
}

}  // namespace quelby
