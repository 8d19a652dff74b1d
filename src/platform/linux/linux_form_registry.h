// The program's live forms, for the services that start from a window handle
// and need the form behind it: the tray's exported menu is the pop-up menu of
// the form that owns the tray's message sink. It stands between the program
// and the GTK forms (LinuxUi), passing every call through, and forgets a form
// when its peer goes.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/form.h"

namespace quelby {

class FormRegistry : public Ui {
 public:
  explicit FormRegistry(Ui& forms) : forms_(forms) {}

  std::unique_ptr<FormPeer> createPeer(Form& form) override;

  // The live form whose window or one of whose controls has the handle
  // `window`, or null.
  Form* formOf(Handle window);
  // That form's pop-up menu: its first top-level menu that the menu bar does
  // not show. Null when there is none.
  MenuItem* popupMenuOf(Handle window);
  // The windows of the live forms that `which` picks.
  std::vector<Handle> windowsOf(const std::function<bool(const Form&)>& which);

 private:
  class Peer;
  Ui& forms_;
  std::set<Form*> live_;
};

}  // namespace quelby
