/*
 * Describes one window whose three views occupy the same rectangle, so the window code switches
 * views by showing one frame and hiding the others. Controls belong to a view through the frame
 * name passed last to makeControl. The window code finds frames, controls and the timer by these
 * name strings, so a rename here must be matched there.
 */
#include "notes/notes_layout.h"

namespace quelby {

namespace {

constexpr int kFindIntervalMs = 700;

// Only the size is set; the other font settings keep their defaults.
FontLayout bigFont() {
  FontLayout font;
  font.points = 9.75;
  return font;
}

}  // namespace

FormLayout notesWindowLayout() {
  FormLayout layout = makeForm("NotesWindow", kNotesWindowCaption, FrameStyle::Sizable, 3240, 1815);
  layout.icon = "icon.notes";

  auto& cs = layout.controls;
  for (const char* frame : {"FrameFind", "FrameList", "FrameNoTask"})
    cs.push_back(makeControl(frame, ControlKind::Frame, 0, 0, 3255, 1815));

  // The note view.
  ControlLayout picture = makeControl("Picture1", ControlKind::Picture, 120, 360, 615, 615, "", "FrameFind");
  picture.image = "icon.notes";
  cs.push_back(picture);
  ControlLayout comment = makeControl("lblCmnt", ControlKind::Label, 840, 240, 2295, 1095, "Comment", "FrameFind");
  comment.wordWrap = true;
  comment.font = bigFont();
  cs.push_back(comment);
  // Its bottom edge, 1440 + 375 = 1815, meets that of the client area exactly.
  cs.push_back(makeControl("RemoveCheck", ControlKind::CheckBox, 120, 1440, 3015, 375,
                           "Don not show this Notes next time", "FrameFind"));

  // The browse view.
  ControlLayout heading = makeControl("Label4", ControlKind::Label, 0, 120, 3135, 375, "No Window Opened", "FrameList");
  heading.font = bigFont();
  cs.push_back(heading);
  // The chosen row's position selects the note text to show, so titles must stay in the same order
  // as the notes.
  ControlLayout titles = makeControl("lstApp", ControlKind::ComboBox, 0, 600, 3135, 315, "", "FrameList");
  titles.tooltip = "Show comments";
  cs.push_back(titles);
  cs.push_back(makeControl("ViewCmnt", ControlKind::TextBox, 0, 960, 3135, 735, "", "FrameList"));
  // Shares the heading's row and ends at 2160 + 975 = 3135, the heading's right edge.
  ControlLayout refresh = makeControl("cmdRefresh", ControlKind::Button, 2160, 120, 975, 375, "Refresh", "FrameList");
  refresh.tooltip = "Click here to refresh";
  cs.push_back(refresh);

  // The add-a-note view.
  ControlLayout addHeading =
      makeControl("Label1", ControlKind::Label, 0, 120, 2895, 375, "Add comments on this window", "FrameNoTask");
  addHeading.wordWrap = true;
  addHeading.font = bigFont();
  cs.push_back(addHeading);
  ControlLayout text = makeControl("txtCmnt", ControlKind::MultiLineText, 0, 600, 2295, 1095, "", "FrameNoTask");
  text.font = bigFont();
  cs.push_back(text);
  // Save and Cancel share one name and are told apart by index alone: the click handler saves on 0
  // and treats any other index as cancel.
  ControlLayout save = makeControl("cmdSave", ControlKind::Button, 2400, 840, 735, 375, "Save", "FrameNoTask");
  save.index = 0;
  save.tooltip = "Save Comment";
  cs.push_back(save);
  ControlLayout cancel = makeControl("cmdSave", ControlKind::Button, 2400, 1320, 735, 375, "Cancel", "FrameNoTask");
  cancel.index = 1;
  cancel.tooltip = "Cancel comment";
  cs.push_back(cancel);

  // The note texts: below the client area's bottom edge, never seen.
  cs.push_back(makeControl("lstCmnt", ControlKind::ListBox, 120, 2040, 1575, 255));

  // Each tick looks up the top window's title again and picks the view from it.
  cs.push_back(makeTimer("tmrFind", kFindIntervalMs, true));
  return layout;
}

}  // namespace quelby
