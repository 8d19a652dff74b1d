// frmAbout: the About box.
#pragma once

#include "shell/window.h"

namespace quelby {

class AboutBox : public Window {
 public:
  using Window::Window;

 protected:
  FormSpec makeSpec() override;
  void wire(Form& form) override;
};

}  // namespace quelby
