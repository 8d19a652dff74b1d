// SpotZoom: the window that follows the pointer and shows the screen around it magnified.
#pragma once

#include "shell/window.h"

namespace quelby {

class SpotZoom : public Window {
 public:
  using Window::Window;

 protected:
  FormSpec makeSpec() override;
  void wire(Form& form) override;
};

}  // namespace quelby
