/*
 * Builds the Help box's layout on the shared info box layout. The links get their text here, while
 * HelpBox::onLoad fills lblRunMod and lblUninst.
 */
#include "info/help_box_layout.h"

#include "info/info_box_parts.h"

namespace quelby {

FormLayout helpBoxLayout() {
  FormLayout layout = infoBoxLayout("frmHelp", "Quelby - Help");

  ControlLayout runMod = plainLabel("lblRunMod", -1, 120, 120, 4125, 600);
  runMod.wordWrap = true;
  layout.controls.push_back(runMod);

  // Indexes 0 and 1 must match the loop in HelpBox::wire and the address choice in lblURL_Click.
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

  // HelpBox::wire finds this button by the name cmdClose.
  layout.controls.push_back(closeButton("cmdClose", "Close"));
  return layout;
}

}  // namespace quelby
