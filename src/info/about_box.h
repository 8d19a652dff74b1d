// frmAbout: the About box with the product's title, version, copyright line
// and web page address.
#pragma once

#include <string>

#include "ui/window.h"

namespace quelby {

class AboutBox : public Window {
 public:
  using Window::Window;

  void cmdOK_Click();
  void lblURL_DblClick();

  // "Version " and the three numbers.
  static std::string versionText(int major, int minor, int revision);

 protected:
  FormLayout makeLayout() override;
  void wire(Form& form) override;
  void onLoad() override;
};

}  // namespace quelby
