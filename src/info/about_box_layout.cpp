/*
 * Builds the About box's layout by adding controls to the shared info box layout. The labels get
 * their text later, in AboutBox::onLoad.
 */
#include "info/about_box_layout.h"

#include "info/info_box_parts.h"

namespace quelby {

FormLayout aboutBoxLayout() {
  FormLayout layout = infoBoxLayout("frmAbout", "About");
  layout.controls.push_back(iconPicture("picIcon", 240, 240));

  ControlLayout title = plainLabel("lblTitle", -1, 1050, 240, 3165, 240);
  // Set before push_back, which stores a copy: a later change to title would not reach the layout.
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

}  // namespace quelby
