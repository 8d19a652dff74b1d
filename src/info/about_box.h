// frmAbout: the About box with the product's title, version, copyright line
// and web page address.
//
// Controls (the layout's names; each handler is named control_Event):
//   picIcon         the program's icon
//   lblTitle        the program's title
//   lblVersion      "Version " and the version numbers
//   lblDescription  the copyright line
//   lblURL          the web page's address, a link: a double-click opens it
//   Line1, Line2    the etched separator (a grey line over a white one)
//   cmdOK           "OK": closes the box; Enter and Esc press it
#pragma once

#include <string>

#include "ui/window.h"

namespace quelby {

class AboutBox : public Window {
 public:
  AboutBox(WindowHost& host, Services& services);

  void cmdOK_Click();
  void lblURL_DblClick();

  // "Version " and the three numbers.
  static std::string versionText(int major, int minor, int revision);

 protected:
  void wire(Form& form) override;
  void onLoad() override;
};

}  // namespace quelby
