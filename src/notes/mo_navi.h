// MoNavi: the window-notes tool.
#pragma once

#include "shell/window.h"

namespace quelby {

class MoNavi : public Window {
 public:
  using Window::Window;

 protected:
  FormSpec makeSpec() override;
  void wire(Form& form) override;
};

}  // namespace quelby
