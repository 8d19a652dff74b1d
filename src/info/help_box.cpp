/*
 * Connects the Help box's button and two links to their handlers and fills its two text labels on
 * load; the links' own text comes from the layout.
 */
#include "info/help_box.h"

#include "info/help_box_layout.h"
#include "info/link_launch.h"
#include "info/settings.h"
#include "ui/window_host.h"

namespace quelby {

HelpBox::HelpBox(WindowHost& host, Services& services) : Window(host, services, helpBoxLayout) {}

void HelpBox::wire(Form& form) {
  form("cmdClose").onClick = [this] { cmdClose_Click(); };
  // Captures i by value because the loop variable is gone by the time a click arrives.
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
  // Index 0 picks the system libraries; any other index picks the run-time installer.
  launchLink(host_, *services_.registry, *services_.codePage, *services_.launcher, index == 0 ? settings::kFtpSystemLibraries : settings::kFtpRuntimeInstaller);
}

}  // namespace quelby
