// frmHelp: the Help box.
#pragma once

#include "shell/window.h"

namespace quelby {

class HelpBox : public Window {
 public:
  using Window::Window;

 protected:
  FormSpec makeSpec() override;
  void wire(Form& form) override;
};

}  // namespace quelby
