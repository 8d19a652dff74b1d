#include "info/help_box.h"

#include "info/info_box_parts.h"
#include "info/link_launch.h"
#include "info/settings.h"
#include "ui/window_host.h"

namespace quelby {

FormLayout HelpBox::makeLayout() {
  FormLayout layout = infoBoxLayout("frmHelp", "Quelby - Help");

  ControlLayout runMod = plainLabel("lblRunMod", -1, 120, 120, 4125, 600);
  runMod.wordWrap = true;
  layout.controls.push_back(runMod);

  ControlLayout link0 = linkLabel("lblURL", 0, 1080, 840, 2805, 285);
  link0.text = "Goto - Simtelnet FTP Site";
  link0.wordWrap = true;
  layout.controls.push_back(link0);

  ControlLayout link1 = linkLabel("lblURL", 1, 1080, 1080, 2895, 255);
  link1.text = "Goto - Microsoft FTP Site";
  layout.controls.push_back(link1);

  layout.controls.push_back(iconPicture("picIcon2", 120, 840));
  addSeparator(layout);

  ControlLayout uninst = plainLabel("lblUninst", -1, 120, 1560, 4095, 705);
  uninst.wordWrap = true;
  layout.controls.push_back(uninst);

  layout.controls.push_back(closeButton("cmdClose", "Close"));
  return layout;
}

void HelpBox::wire(Form& form) {
  form("cmdClose").onClick = [this] { cmdClose_Click(); };
  for (int i = 0; i <= 1; ++i) form("lblURL", i).onClick = [this, i] { lblURL_Click(i); };
}

void HelpBox::onLoad() {
  Form& f = form();
  f("lblRunMod").setText(kRunModText);
  f("lblUninst").setText(std::string("You can Uninstall Quelby from Control Panel ") +
                         "Add/Remove Programs applet. At Add/Remove Program window, " +
                         "Select Quelby then click Remove button.");
}

void HelpBox::cmdClose_Click() { unload(); }

void HelpBox::lblURL_Click(int index) {
  launchLink(host_, *services_.registry, *services_.codePage, *services_.launcher, index == 0 ? settings::kFtpSystemLibraries : settings::kFtpRuntimeInstaller);
}

}  // namespace quelby
