// MoPass: the password typer window.
#pragma once

#include "shell/window.h"

namespace quelby {

class MoPass : public Window {
 public:
  using Window::Window;

 protected:
  FormSpec makeSpec() override;
  void wire(Form& form) override;
};

}  // namespace quelby
