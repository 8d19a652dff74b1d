// frmHelp: the Help box about the run-time libraries and uninstalling, with
// two FTP links to download the libraries from.
//
// Controls (the layout's names; each handler is named control_Event):
//   lblRunMod       the text about the run-time modules
//   lblURL(0)       the first FTP link (the system libraries); a click opens it
//   lblURL(1)       the second FTP link (the run-time installer)
//   picIcon2        the program's icon, beside the links
//   Line1, Line2    the etched separator (a grey line over a white one)
//   lblUninst       how to uninstall the program
//   cmdClose        "Close": closes the box; Enter and Esc press it
#pragma once

#include <string>

#include "ui/window.h"

namespace quelby {

class HelpBox : public Window {
 public:
  HelpBox(WindowHost& host, Services& services);

  void cmdClose_Click();
  void lblURL_Click(int index);

  // Three lines at the label's width.
  static constexpr const char* kRunModText =
      "Quelby does not work properly without its complete run-time modules. To download and install "
      "updates, click either FTP link below.";

 protected:
  void wire(Form& form) override;
  void onLoad() override;
};

}  // namespace quelby
