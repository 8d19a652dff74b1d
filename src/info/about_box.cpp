/*
 * Connects the About box's button and link to their handlers, then fills its caption and labels
 * from program constants on load. The link handler reads its address back from the label.
 */
#include "info/about_box.h"

#include "info/about_box_layout.h"
#include "info/link_launch.h"
#include "info/settings.h"
#include "ui/program_info.h"
#include "ui/window_host.h"

namespace quelby {

AboutBox::AboutBox(WindowHost& host, Services& services) : Window(host, services, aboutBoxLayout) {}

void AboutBox::wire(Form& form) {
  form("cmdOK").onClick = [this] { cmdOK_Click(); };
  form("lblURL").onDblClick = [this] { lblURL_DblClick(); };
}

// Joins the numbers with dots and no padding: 1, 2 and 30 give "Version 1.2.30".
std::string AboutBox::versionText(int major, int minor, int revision) {
  return "Version " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

void AboutBox::onLoad() {
  Form& f = form();
  f.setCaption(std::string("About ") + kAppTitle);
  f("lblVersion").setText(versionText(kVersionMajor, kVersionMinor, kVersionRevision));
  f("lblTitle").setText(kAppTitle);
  f("lblDescription").setText(settings::kCopyright);
  f("lblURL").setText(settings::kWebPage);
}

void AboutBox::cmdOK_Click() { unload(); }

void AboutBox::lblURL_DblClick() {
  // The address as the label shows it at this moment.
  const std::string address = form()("lblURL").text();
  // The registry, code page and launcher pointers are dereferenced here, so all three services
  // must be present.
  launchLink(host_, *services_.registry, *services_.codePage, *services_.launcher, address);
}

}  // namespace quelby
