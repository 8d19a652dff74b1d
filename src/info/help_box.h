// frmHelp: the Help box about the run-time libraries and uninstalling, with
// two FTP links to download the libraries from.
#pragma once

#include <string>

#include "ui/window.h"

namespace quelby {

class HelpBox : public Window {
 public:
  using Window::Window;

  void cmdClose_Click();
  void lblURL_Click(int index);

  // Three lines at the label's width.
  static constexpr const char* kRunModText =
      "Quelby does not work properly without its complete run-time modules. To download and install "
      "updates, click either FTP link below.";

 protected:
  FormLayout makeLayout() override;
  void wire(Form& form) override;
  void onLoad() override;
};

}  // namespace quelby
