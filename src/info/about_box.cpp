#include "info/about_box.h"

#include "info/info_box_parts.h"
#include "info/link_launch.h"
#include "info/settings.h"
#include "ui/program_info.h"
#include "ui/window_host.h"

namespace quelby {

FormLayout AboutBox::makeLayout() {
  FormLayout layout = infoBoxLayout("frmAbout", "About");
  layout.controls.push_back(iconPicture("picIcon", 240, 240));

  ControlLayout title = plainLabel("lblTitle", -1, 1050, 240, 3165, 240);
  title.font.points = 9.75;
  layout.controls.push_back(title);

  ControlLayout version = plainLabel("lblVersion", -1, 1080, 480, 3165, 225);
  version.font.points = 9.75;
  layout.controls.push_back(version);

  ControlLayout description = plainLabel("lblDescription", -1, 840, 840, 3165, 285);
  description.wordWrap = true;
  layout.controls.push_back(description);

  layout.controls.push_back(linkLabel("lblURL", -1, 840, 1080, 3255, 255));
  addSeparator(layout);
  layout.controls.push_back(closeButton("cmdOK", "OK"));
  return layout;
}

void AboutBox::wire(Form& form) {
  form("cmdOK").onClick = [this] { cmdOK_Click(); };
  form("lblURL").onDblClick = [this] { lblURL_DblClick(); };
}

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
  launchLink(host_, *services_.registry, *services_.codePage, *services_.launcher, address);
}

}  // namespace quelby
